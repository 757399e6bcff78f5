/*
 * Registers the box's authored fields and describes its shape to the physics code; both setters
 * store the value as given, then call ShapeChanged.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/data/Registry.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/detail/PhysicsScene.h"

namespace engine {

// The header befriends this template, which lets the specialisation name private members when it
// registers them.
template <> struct detail::PhysicsAuthoring<BoxCollider> {
    static bool Register() {
        engine::Register<BoxCollider>("BoxCollider")
            .Field("isTrigger", &BoxCollider::m_isTrigger)
            .Field("center", &BoxCollider::m_center)
            .Field("size", &BoxCollider::m_size);
        return true;
    }
};
void detail::RegisterBoxCollider() {
    detail::PhysicsAuthoring<BoxCollider>::Register();
}

void BoxCollider::setCenter(Vector3 c) {
    m_center = c;
    ShapeChanged();
}

void BoxCollider::setSize(Vector3 s) {
    m_size = s;
    ShapeChanged();
}

void BoxCollider::DescribeShape(detail::ShapeDesc& out) const {
    out = {};
    out.kind = detail::ShapeKind::Box;
    out.center = m_center;
    out.size = m_size;
}

} // namespace engine
