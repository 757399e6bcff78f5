#pragma once
// A box-shaped collider: floors, walls, crates, trigger volumes. Scene files author it as
// {"type": "BoxCollider", "center": [0, 0, 0], "size": [1, 1, 1], "isTrigger": false}.
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    // Middle of the box in the object's local frame.
    Vector3 center() const { return m_center; }
    void setCenter(Vector3 c);
    // Full edge lengths in the object's local frame, before the transform's scale.
    Vector3 size() const { return m_size; }
    void setSize(Vector3 s);

protected:
    void DescribeShape(detail::ShapeDesc& out) const override;

private:
    template <class T> friend struct detail::PhysicsAuthoring;
    Vector3 m_center;
    Vector3 m_size = Vector3::one();
};

} // namespace engine
