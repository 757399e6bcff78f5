/*
 * Registers the capsule's authored fields and fills in its shape description. Each setter stores
 * its value before calling ShapeChanged, so a description taken from then on has the new value.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/data/Registry.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/detail/PhysicsScene.h"

namespace engine {

template <> struct detail::PhysicsAuthoring<CapsuleCollider> {
    static bool Register() {
        engine::Register<CapsuleCollider>("CapsuleCollider")
            .Field("isTrigger", &CapsuleCollider::m_isTrigger)
            .Field("center", &CapsuleCollider::m_center)
            .Field("radius", &CapsuleCollider::m_radius)
            .Field("height", &CapsuleCollider::m_height)
            .Field("direction", &CapsuleCollider::m_direction);
        return true;
    }
};
void detail::RegisterCapsuleCollider() {
    detail::PhysicsAuthoring<CapsuleCollider>::Register();
}

void CapsuleCollider::setCenter(Vector3 c) {
    m_center = c;
    ShapeChanged();
}

void CapsuleCollider::setRadius(float r) {
    m_radius = r;
    ShapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    m_height = h;
    ShapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    // Keeps the axis index within 0 to 2: -1 becomes 0 and 5 becomes 2.
    m_direction = axis < 0 ? 0 : (axis > 2 ? 2 : axis);
    ShapeChanged();
}

void CapsuleCollider::DescribeShape(detail::ShapeDesc& out) const {
    // Clears whatever the caller left in the description, so fields not set below hold their
    // defaults. Height and radius go out unscaled and are not checked against each other here.
    out = {};
    out.kind = detail::ShapeKind::Capsule;
    out.center = m_center;
    out.radius = m_radius;
    out.height = m_height;
    out.direction = m_direction;
}

} // namespace engine
