#pragma once
// A capsule-shaped collider: poles, robots, bodies. Scene files author it as
// {"type": "CapsuleCollider", "center": [0, 0, 0], "radius": 0.5, "height": 2, "direction": 1}.
// The height is the full length including both caps; a height below twice the radius makes a sphere.
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    // Middle of the capsule in the object's local frame.
    Vector3 center() const { return m_center; }
    void setCenter(Vector3 c);
    // Radius before scaling (scaled by the larger of the two scale axes across the capsule).
    float radius() const { return m_radius; }
    void setRadius(float r);
    // End-to-end length including the caps, before scaling along the capsule's axis.
    float height() const { return m_height; }
    void setHeight(float h);
    // The local axis the capsule lies along: 0 = x, 1 = y, 2 = z.
    int direction() const { return m_direction; }
    void setDirection(int axis);

protected:
    void DescribeShape(detail::ShapeDesc& out) const override;

private:
    template <class T> friend struct detail::PhysicsAuthoring;
    Vector3 m_center;
    float m_radius = 0.5f;
    float m_height = 2.0f;
    int m_direction = 1;
};

} // namespace engine
