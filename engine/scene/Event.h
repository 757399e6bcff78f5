#pragma once
// Multicast events. Listeners come from scene data (a target object, a bound method, authored arguments) or
// from code (AddListener). Invoke calls them in registration order; scene-bound ones come first because the
// loader registers them before any Awake. A listener whose target object was destroyed is skipped.
//
// An event that carries scene objects (the player of a PlayerEvent) hands them to a scene-bound method that
// asks for them: such a binding receives the event's objects first, then its authored arguments (the loader
// decides per binding, from the method's parameters and the number of authored arguments).
#include <deque>
#include <functional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/scene/ComponentType.h"
#include "engine/scene/Object.h"

namespace engine {

// One authored argument of a bound method.
using BindingValue = std::variant<bool, int, float, std::string, ObjectHandle>;

// A method of a registered component type, callable with authored arguments.
struct BoundMethod {
    std::string name;
    // Calls the method on target (an object of the registered type) with args already checked at load.
    void (*invoke)(Object& target, const std::vector<BindingValue>& args, const void* method) = nullptr;
    const void* method = nullptr; // the type-erased member pointer, owned by the registry
    // The same call with the event's objects (n of them) in front of the authored arguments.
    void (*invokeWith)(Object& target, Object* const* leading, std::size_t n,
                       const std::vector<BindingValue>& args, const void* method) = nullptr;
};

namespace detail {
template <class A> Object* EventObject(A& a) {
    if constexpr (std::is_base_of_v<Object, std::remove_cvref_t<A>>)
        return &a;
    else
        return nullptr;
}
} // namespace detail

template <class... Args> class Event {
public:
    using Function = std::function<void(Args...)>;

    Event() = default;
    // Copies keep only the scene-bound listeners: code adds its own when the copy wakes.
    Event(const Event& other) { CopyBindings(other); }
    Event& operator=(const Event& other) {
        if (this != &other) {
            m_listeners.clear(); // not from inside this event's own Invoke: a copy replaces the whole event
            CopyBindings(other);
        }
        return *this;
    }

    // Adds a listener that is always called.
    void AddListener(Function fn) { m_listeners.push_back({ObjectHandle{}, nullptr, {}, std::move(fn)}); }
    // Adds a listener that is skipped once 'owner' is destroyed.
    void AddListener(const Object& owner, Function fn) {
        m_listeners.push_back({owner.handle(), nullptr, {}, std::move(fn)});
    }
    // Adds a scene binding: method on target with authored args (the loader checked their types).
    // With 'passEventArgs' the method receives the event's objects before 'args'.
    void AddBinding(ObjectHandle target, const BoundMethod* method, std::vector<BindingValue> args,
                    bool passEventArgs = false) {
        m_listeners.push_back({target, method, std::move(args), {}, passEventArgs});
    }
    // While the event is being invoked the clearing waits until the outermost Invoke returns.
    void RemoveAllListeners() {
        if (m_invoking > 0)
            m_clearAfterInvoke = true;
        else
            m_listeners.clear();
    }
    std::size_t listenerCount() const { return m_listeners.size(); }

    void Invoke(Args... args) {
        // Listeners added while invoking wait for the next Invoke.
        std::size_t n = m_listeners.size();
        ++m_invoking;
        for (std::size_t i = 0; i < n && !m_clearAfterInvoke; ++i) {
            const Listener& l = m_listeners[i];
            Object* target = nullptr;
            if (!l.target.isNone()) {
                target = Object::Resolve(l.target);
                if (!target) continue;
            }
            if (l.method) {
                if constexpr (sizeof...(Args) > 0) {
                    if (l.passEventArgs && l.method->invokeWith) {
                        Object* leading[] = {detail::EventObject(args)...};
                        l.method->invokeWith(*target, leading, sizeof...(Args), l.args, l.method->method);
                        continue;
                    }
                }
                l.method->invoke(*target, l.args, l.method->method);
            } else if (l.fn)
                l.fn(args...);
        }
        if (--m_invoking == 0 && m_clearAfterInvoke) {
            m_clearAfterInvoke = false;
            m_listeners.clear();
        }
    }

    // Instantiate points copied bindings at the copied targets.
    void Remap(const RefRemap& remap) {
        for (Listener& l : m_listeners) {
            if (!l.method) continue;
            l.target = remap.Map(l.target);
            for (BindingValue& v : l.args)
                if (auto* h = std::get_if<ObjectHandle>(&v)) *h = remap.Map(*h);
        }
    }

private:
    struct Listener {
        ObjectHandle target;
        const BoundMethod* method;
        std::vector<BindingValue> args;
        Function fn;
        bool passEventArgs = false;
    };
    void CopyBindings(const Event& other) {
        for (const Listener& l : other.m_listeners)
            if (l.method) m_listeners.push_back(l);
    }
    // A deque keeps every listener where it is while others are added, so a listener that adds one (even
    // to this event) goes on running from storage that is still alive; Invoke never copies a listener.
    std::deque<Listener> m_listeners;
    int m_invoking = 0;
    bool m_clearAfterInvoke = false;
};

// Parameterless event of scene data and game code.
using GameEvent = Event<>;

} // namespace engine
