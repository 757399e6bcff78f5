#pragma once
// Ref<T>: the handle code keeps to a scene object or asset. It never dangles: once the object is destroyed
// (at the end of the frame that asked for it, or when its scene unloads) the Ref tests false and get() is
// null.
#include <cassert>
#include <concepts>
#include <cstddef>

#include "engine/scene/Object.h"

namespace engine {

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(ObjectHandle h) : m_handle(h) {}
    ObjectHandle handle() const { return m_handle; }
    void setHandle(ObjectHandle h) { m_handle = h; }
    Object* object() const { return Object::Resolve(m_handle); }

protected:
    ObjectHandle m_handle;
};

template <class T> class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : RefBase(object ? static_cast<const Object*>(object)->handle() : ObjectHandle{}) {}
    Ref(T& object) : RefBase(static_cast<const Object&>(object).handle()) {}
    template <class U>
    requires std::derived_from<U, T> Ref(const Ref<U>& other) : RefBase(other.handle()) {}

    // A Ref to the same object as 'other' when that object is a T, else none.
    template <class U> static Ref<T> Cast(const Ref<U>& other) {
        return Ref<T>(dynamic_cast<T*>(other.object()));
    }

    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const {
        T* p = get();
        assert(p && "dereferenced a Ref to a destroyed object");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return object() != nullptr; }

    // Two Refs are equal when they name the same live object; all dead or empty Refs are equal, as the game
    // compares a destroyed object with none.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
};

} // namespace engine
