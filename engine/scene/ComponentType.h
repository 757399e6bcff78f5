#pragma once
// What the engine knows of a component class at run time: a name, how to make one, which per-frame hooks it
// overrides (so the host calls only those), and, once the class is registered with its authored fields, how
// to copy those fields and remap the references inside them when an object is instantiated.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class Component;
class Behaviour;
class Collider;
struct ControllerColliderHit;

// Maps handles inside a copied hierarchy to their copies; any other handle stays as it is.
class RefRemap {
public:
    void Add(ObjectHandle from, ObjectHandle to) { m_map[from.key()] = to; }
    ObjectHandle Map(ObjectHandle h) const {
        auto it = m_map.find(h.key());
        return it == m_map.end() ? h : it->second;
    }

private:
    std::unordered_map<std::uint64_t, ObjectHandle> m_map;
};

struct ComponentType {
    std::string name; // the registered type name (the C++ name until the class is registered)
    std::type_index type = typeid(void);
    std::unique_ptr<Component> (*create)() = nullptr;
    // A dense number for the record, from 1 in the order records are made: it indexes the tables that
    // ComponentCast learns its answers into.
    std::uint32_t index = 0;
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    bool hasFixedUpdate = false;
    // The contact hooks the class overrides: physics calls only these (the others are empty).
    bool hasTriggerEnter = false;
    bool hasTriggerStay = false;
    bool hasTriggerExit = false;
    bool hasControllerColliderHit = false;
    bool registered = false;
    // One entry per authored field: copy the field from a source component of the same class, and remap the
    // object references it holds.
    std::vector<std::function<void(Component& dst, const Component& src)>> copyFields;
    std::vector<std::function<void(Component& c, const RefRemap& remap)>> remapFields;

    template <class T> static ComponentType& Of();
    static const ComponentType* Find(std::type_index type);

private:
    static ComponentType& Slot(std::type_index type);
};

namespace detail {
// Whether T overrides a hook: &T::Update names Behaviour's member unless some class on the way overrides it.
// An override that is not public cannot be inspected and is assumed to exist.
template <class T> constexpr bool OverridesUpdate() {
    if constexpr (requires { &T::Update; })
        return !std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
    else
        return true;
}
template <class T> constexpr bool OverridesLateUpdate() {
    if constexpr (requires { &T::LateUpdate; })
        return !std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>;
    else
        return true;
}
template <class T> constexpr bool OverridesFixedUpdate() {
    if constexpr (requires { &T::FixedUpdate; })
        return !std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>;
    else
        return true;
}
// The same for the contact hooks, which take an argument.
template <class T> constexpr bool OverridesTriggerEnter() {
    if constexpr (requires { &T::OnTriggerEnter; })
        return !std::is_same_v<decltype(&T::OnTriggerEnter), void (Behaviour::*)(Collider&)>;
    else
        return true;
}
template <class T> constexpr bool OverridesTriggerStay() {
    if constexpr (requires { &T::OnTriggerStay; })
        return !std::is_same_v<decltype(&T::OnTriggerStay), void (Behaviour::*)(Collider&)>;
    else
        return true;
}
template <class T> constexpr bool OverridesTriggerExit() {
    if constexpr (requires { &T::OnTriggerExit; })
        return !std::is_same_v<decltype(&T::OnTriggerExit), void (Behaviour::*)(Collider&)>;
    else
        return true;
}
template <class T> constexpr bool OverridesControllerColliderHit() {
    if constexpr (requires { &T::OnControllerColliderHit; })
        return !std::is_same_v<decltype(&T::OnControllerColliderHit),
                               void (Behaviour::*)(const ControllerColliderHit&)>;
    else
        return true;
}
} // namespace detail

template <class T> ComponentType& ComponentType::Of() {
    static ComponentType& type = []() -> ComponentType& {
        ComponentType& t = Slot(typeid(T));
        if (!t.create) {
            t.type = typeid(T);
            if (t.name.empty()) t.name = typeid(T).name();
            t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
            if constexpr (std::is_base_of_v<Behaviour, T>) {
                t.hasUpdate = detail::OverridesUpdate<T>();
                t.hasLateUpdate = detail::OverridesLateUpdate<T>();
                t.hasFixedUpdate = detail::OverridesFixedUpdate<T>();
                t.hasTriggerEnter = detail::OverridesTriggerEnter<T>();
                t.hasTriggerStay = detail::OverridesTriggerStay<T>();
                t.hasTriggerExit = detail::OverridesTriggerExit<T>();
                t.hasControllerColliderHit = detail::OverridesControllerColliderHit<T>();
            }
        }
        return t;
    }();
    return type;
}

} // namespace engine
