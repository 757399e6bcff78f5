#pragma once
// A vertical pole the player grabs when it touches it in the air (PoleClimbingPlayerState). The pole only
// answers geometric questions about its own capsule collider: where its axis is seen from another object,
// and how high along it a point may be. It tags its object "Pole" at creation, which is how the player's
// contact handling recognises it; the player climbs it as a Climbable.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/math/Vector3.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "framework/core/Climbable.h"
#include "framework/core/Tags.h"

namespace ORVANTE::Kestmoor {

class Pole : public engine::Behaviour, public Climbable {
public:
    // Below this horizontal distance from the axis there is no direction to the pole.
    static constexpr float k_minDirectionLength = 0.00001f;
    // Scale factors this close to 1 count as unscaled (rounding in authored transforms).
    static constexpr float k_scaleTolerance = 1e-4f;

    // The pole's own capsule collider, found at creation (solid: the player's controller touches it).
    engine::CapsuleCollider* collider() const override { return m_collider.get(); }
    // The capsule's own radius, before any scaling of the object (a pole is refused on a scaled object, so
    // this is also its radius in the world).
    float radius() const override { return m_collider ? m_collider->radius() : 0.0f; }
    // The pole object's world position.
    engine::Vector3 center() const override { return transform().position(); }

    // The horizontal unit vector from 'other' to the pole's axis, the pole point taken at other's own height;
    // zero when 'other' stands on the axis.
    engine::Vector3 GetDirectionToPole(const engine::Transform& other) const override {
        engine::Vector3 p = center(), o = other.position();
        engine::Vector3 v{p.x - o.x, 0.0f, p.z - o.z};
        float length = v.magnitude();
        return length > k_minDirectionLength ? v / length : engine::Vector3::zero();
    }
    // 'point' with its height clamped to the vertical extent of the collider's world box; x and z unchanged.
    engine::Vector3 ClampPointToPoleHeight(engine::Vector3 point) const override {
        if (!m_collider) return point;
        engine::Bounds b = m_collider->bounds();
        float y = std::min(point.y, b.max().y);
        y = std::max(y, b.min().y);
        return {point.x, y, point.z};
    }

    // A pole needs its capsule (radius and box) and must sit on an unscaled object, as its radius is the
    // collider's own value.
    bool CheckAuthoring(const engine::AuthoringScope&, std::string& problem) const override {
        if (!GetComponent<engine::CapsuleCollider>()) {
            problem =
                "the Pole needs a CapsuleCollider on its own object (its radius and height are the pole's)";
            return false;
        }
        engine::Vector3 s = transform().lossyScale();
        if (std::fabs(s.x - 1.0f) > k_scaleTolerance || std::fabs(s.y - 1.0f) > k_scaleTolerance ||
            std::fabs(s.z - 1.0f) > k_scaleTolerance) {
            problem = "the Pole's object is scaled; set the CapsuleCollider's radius and height instead, as "
                      "the pole's radius is the collider's own value";
            return false;
        }
        return true;
    }

protected:
    void Awake() override {
        gameObject().tag = Tags::Pole;
        m_collider = GetComponent<engine::CapsuleCollider>();
    }

private:
    engine::Ref<engine::CapsuleCollider> m_collider;
};

} // namespace ORVANTE::Kestmoor
