/*
 * Steering math behind Entity's verbs of the same purpose; it keeps no state and works only on its
 * arguments.
 */
#include "framework/core/Entity.h"

#include <cmath>

namespace ORVANTE::Kestmoor::EntityMotion {

using engine::Quaternion;
using engine::Vector3;

Vector3 Accelerate(Vector3 lateral, Vector3 direction, float turningDrag, float acceleration, float topSpeed,
                   float dt) {
    float speed = Vector3::Dot(lateral, direction);
    // The split needs a unit direction: lateral (3,0,4) along (1,0,0) gives speed 3 and turning
    // (0,0,4).
    Vector3 turning = lateral - direction * speed;
    speed += acceleration * dt;
    if (speed > topSpeed) speed = topSpeed;
    if (speed < -topSpeed) speed = -topSpeed;
    turning = Vector3::MoveTowards(turning, Vector3::zero(), turningDrag * dt);
    return direction * speed + turning;
}

Quaternion TurnToward(Quaternion current, Quaternion target, float step) {
    float c = std::min(std::fabs(Quaternion::Dot(current, target)), 1.0f);
    // 1 - 1e-6 in single precision: closer than that, acos loses every digit and the turn is done.
    if (c > 0.99999899f) return target;
    // The dot of unit quaternions is the cosine of half the angle, hence the doubling; a 90 degree
    // turn with step 9 covers 0.1 of the way.
    float angle = 2.0f * std::acos(c) * 57.29578f;
    if (angle == 0.0f) return target;
    return Quaternion::SlerpUnclamped(current, target, std::min(1.0f, step / angle));
}

} // namespace ORVANTE::Kestmoor::EntityMotion
