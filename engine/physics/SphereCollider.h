#pragma once
// A sphere-shaped collider: balls, pick-up volumes, round triggers. Scene files author it as
// {"type": "SphereCollider", "center": [0, 0, 0], "radius": 0.5}. A non-uniform scale uses its largest axis.
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    // Middle of the sphere in the object's local frame.
    Vector3 center() const { return m_center; }
    void setCenter(Vector3 c);
    // Radius before the transform's scale.
    float radius() const { return m_radius; }
    void setRadius(float r);

protected:
    void DescribeShape(detail::ShapeDesc& out) const override;

private:
    template <class T> friend struct detail::PhysicsAuthoring;
    Vector3 m_center;
    float m_radius = 0.5f;
};

} // namespace engine
