/*
 * Turns the gap between stick and motion into a roll for the model, one step per LateUpdate. Awake
 * caches the Player on the same object; LateUpdate asks TiltTarget for an angle, which is zero
 * whenever CanLean refuses, and moves the model's z angle toward it. The step also runs with a
 * zero target, so a player that leaves the ground in a turn straightens gradually.
 */
#include "framework/presentation/PlayerLean.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Registry.h"
#include "engine/math/Mathf.h"
#include "engine/scene/Time.h"
#include "framework/player/Player.h"
#include "framework/player/states/CrawlingPlayerState.h"
#include "framework/player/states/CrouchPlayerState.h"
#include "framework/presentation/PresentationTypes.h"

namespace ORVANTE::Kestmoor {

using engine::Vector3;

void detail::RegisterPlayerLean() {
    engine::Register<PlayerLean>("PlayerLean")
        .Field("target", &PlayerLean::target)
        .Field("maxTilt", &PlayerLean::maxTilt)
        .Field("duration", &PlayerLean::duration);
}

namespace {
// Below this speed the player has no direction of motion.
constexpr float k_minMotionLength = 0.00001f;
// Below this product of lengths the angle between the two directions is taken as 0.
constexpr float k_minAngleDenominator = 1e-15f;
constexpr float k_radToDeg = 57.29578f;
} // namespace

void PlayerLean::Awake() {
    m_player = GetComponent<Player>();
}

bool PlayerLean::CanLean() {
    Player* p = m_player.get();
    if (!p || !p->states()) return false;
    return (p->isGrounded() || p->onWater()) && !p->states()->IsCurrentOfType<CrouchPlayerState>() &&
           !p->states()->IsCurrentOfType<CrawlingPlayerState>();
}

float PlayerLean::TiltTarget() {
    Player* p = m_player.get();
    if (!p || !p->inputs() || !CanLean()) return 0.0f;
    Vector3 i = p->inputs()->GetLeftThumbCameraDirection();
    Vector3 lateral = p->lateralVelocity();
    float length = lateral.magnitude();
    // A player at rest gets a zero vector instead of a division by zero; d is then 0 and the angle
    // stays 0.
    Vector3 m = length > k_minMotionLength ? lateral / length : Vector3::zero();
    float d = std::sqrt(i.sqrMagnitude() * m.sqrMagnitude());
    float angle = 0.0f;
    // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp.
    if (d >= k_minAngleDenominator)
        angle = std::acos(std::clamp(Vector3::Dot(i, m) / d, -1.0f, 1.0f)) * k_radToDeg;
    // acos gives no sign, so the cross product picks the side: stick toward +z and motion toward
    // +x gives +90, cut to +15 at the default maxTilt.
    float signedAngle = Vector3::Cross(i, m).y >= 0.0f ? angle : -angle;
    return std::clamp(signedAngle, -maxTilt, maxTilt);
}

void PlayerLean::LateUpdate() {
    engine::Transform* model = target.get();
    if (!model || !m_player) return;
    float tilt = TiltTarget();
    Vector3 e = model->localEulerAngles();
    // The shorter way round: from 350 toward 10 is +20, not -340.
    float r = std::clamp((tilt - e.z) - 360.0f * std::floor((tilt - e.z) / 360.0f), 0.0f, 360.0f);
    float delta = r > 180.0f ? r - 360.0f : r;
    // The goal is e.z + delta, not tilt: from 350 toward 10 it is 370, so the damping passes
    // through 360 instead of sweeping back.
    float z = engine::Mathf::SmoothDamp(e.z, e.z + delta, m_velocity, duration, engine::Time::deltaTime());
    model->setLocalEulerAngles({e.x, e.y, z});
}

} // namespace ORVANTE::Kestmoor
