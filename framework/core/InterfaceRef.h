#pragma once
// A Ref to a component held through one of the interfaces it implements (a contact interface such as
// Climbable): like Ref<T>, it never dangles, and reads null once the component is destroyed.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ORVANTE::Kestmoor {

template <class I> class InterfaceRef {
public:
    InterfaceRef() = default;
    // An interface that no component implements is held as none.
    InterfaceRef(I* object) : m_component(dynamic_cast<engine::Component*>(object)), m_object(object) {}

    I* get() const { return m_component ? m_object : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    engine::Ref<engine::Component> m_component; // the live test
    I* m_object = nullptr;                      // the same object, seen through I
};

} // namespace ORVANTE::Kestmoor
