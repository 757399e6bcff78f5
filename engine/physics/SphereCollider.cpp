/*
 * Holds a sphere's centre and radius before scaling and describes them to the physics code on
 * request; both setters call ShapeChanged after storing, so the new value is already in place.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/data/Registry.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/detail/PhysicsScene.h"

namespace engine {

template <> struct detail::PhysicsAuthoring<SphereCollider> {
    static bool Register() {
        engine::Register<SphereCollider>("SphereCollider")
            .Field("isTrigger", &SphereCollider::m_isTrigger)
            .Field("center", &SphereCollider::m_center)
            .Field("radius", &SphereCollider::m_radius);
        return true;
    }
};
void detail::RegisterSphereCollider() {
    detail::PhysicsAuthoring<SphereCollider>::Register();
}

void SphereCollider::setCenter(Vector3 c) {
    m_center = c;
    ShapeChanged();
}

void SphereCollider::setRadius(float r) {
    m_radius = r;
    ShapeChanged();
}

void SphereCollider::DescribeShape(detail::ShapeDesc& out) const {
    // Resetting first keeps values from an earlier use of the description out of the fields a
    // sphere does not set.
    out = {};
    out.kind = detail::ShapeKind::Sphere;
    out.center = m_center;
    out.radius = m_radius;
}

} // namespace engine
