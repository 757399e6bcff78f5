#pragma once
// Every number that shapes the player's movement: one tuning set, a data asset authored as
// assets/data/*.json ({"type": "PlayerStats", ...}). The player's verbs and states read the fields of the
// stats manager's current set at every use, so switching sets changes the feel from the next call on.
// Speeds are units per second, accelerations units per second squared, turning rates degrees per second.
// Fields named ...Height are take-off speeds, not heights: the jump verbs set velocity.y to them.
#include <string>

#include "framework/core/EntityStats.h"

namespace ORVANTE::Kestmoor {

class PlayerStats : public EntityStats<PlayerStats> {
public:
    float pushForce = 4.0f;        // a pushed rigid body gains lateral velocity x pushForce / mass per second
    float snapForce = 15.0f;       // downward speed that keeps a grounded player on slopes and small steps
    float slideForce = 10.0f;      // speed of sliding down ground steeper than the slope limit
    float rotationSpeed = 970.0f;  // turning rate toward the heading on land
    float minReboundForce = 10.0f; // least upward speed after stomping an enemy
    float gravity = 38.0f;         // downward acceleration in the air; also scales the push off high ledges
    float acceleration = 13.0f;    // along the stick when walking
    float deceleration = 28.0f;    // braking, and air control against the motion
    float friction = 16.0f;        // slowing without stick input
    float topSpeed = 6.0f;         // walking
    float turningDrag = 28.0f;     // rate at which sideways speed dies when walking
    float runningAcceleration = 16.0f;
    float runningTopSpeed = 7.5f;
    float runningTurningDrag = 14.0f;
    int multiJumps = 1;                // jumps before the next landing, the first one included
    int jumpDamage = 1;                // damage dealt to an enemy by stomping it
    float coyoteJumpThreshold = 0.15f; // seconds after walking off an edge during which a jump still goes
    float maxJumpHeight = 17.0f;       // take-off speed of a full jump
    float minJumpHeight = 10.0f;       // releasing the button cuts a faster rise to this speed
    float crouchHeight = 1.0f;         // capsule height while crouching and crawling
    float crouchFriction = 10.0f;
    float crawlingAcceleration = 8.0f;
    float crawlingFriction = 32.0f; // slowing while crawling without stick input
    float crawlingTopSpeed = 2.5f;
    float crawlingTurningSpeed = 3.0f; // the turning drag while crawling
    bool canWallDrag = true;
    float wallDragGravity = 12.0f; // the slower pull while sliding down a wall
    float wallJumpDistance = 8.0f; // lateral speed of a jump off a wall
    float wallJumpHeight = 15.0f;
    bool canPoleClimb = true;
    float climbUpSpeed = 3.0f;
    float climbDownSpeed = 8.0f;
    float climbRotationSpeed = 2.0f; // sideways speed around a pole per unit of stick
    float poleJumpDistance = 8.0f;
    float poleJumpHeight = 15.0f;
    float waterConversion = 0.35f; // factor on the whole velocity when entering water
    float waterRotationSpeed = 360.0f;
    float waterUpwardsForce = 8.0f; // upward acceleration below the surface
    float waterJumpHeight = 15.0f;
    float waterTurningDrag = 2.5f;
    float swimAcceleration = 4.0f;
    float swimDeceleration = 3.0f;
    float swimTopSpeed = 4.0f;
    float swimDiveForce = 15.0f;
    float hurtUpwardForce = 10.0f;   // upward speed of the knock-back on land
    float hurtBackwardsForce = 5.0f; // backward speed of the knock-back

    // A capsule needs a positive height, so a set whose crouchHeight is not above 0 is refused at load.
    bool Validate(std::string& problem) const override;
};

} // namespace ORVANTE::Kestmoor
