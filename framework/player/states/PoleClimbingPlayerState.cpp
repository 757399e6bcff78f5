/*
 * Pins the player to a pole and turns the stick into climbing and circling. Each step reads the
 * pole afresh, turns the player towards it, sets the velocities, handles jump and landing, and
 * finally writes the corrected position. The velocities move the player after the step, and the
 * next step pulls it back to the right distance.
 */
#include "framework/player/states/PoleClimbingPlayerState.h"

#include "engine/data/Registry.h"
#include "framework/player/Player.h"
#include "framework/player/PlayerStateManager.h"
#include "framework/player/PlayerTypes.h"
#include "framework/player/states/FallPlayerState.h"
#include "framework/player/states/IdlePlayerState.h"

namespace ORVANTE::Kestmoor {

using engine::Vector3;

void detail::RegisterPoleClimbingPlayerState() {
    engine::Register<PoleClimbingPlayerState>("PoleClimbingPlayerState").Apply([](auto& b) {
        EntityState<Player>::Authored(b);
    });
}

void PoleClimbingPlayerState::OnEnter(Player& player) {
    player.velocity = Vector3::zero();
    // Entry tolerates a missing pole, since the first step then changes to falling.
    if (Climbable* pole = player.pole()) player.controller()->IgnoreCollider(pole->collider());
}

void PoleClimbingPlayerState::OnExit(Player&) {}

void PoleClimbingPlayerState::OnStep(Player& player) {
    Climbable* pole = player.pole();
    if (!pole) {
        // Destroyed under the climber: nothing holds it up any more.
        player.states()->Change<FallPlayerState>();
        // Everything below reads the pole, so the step cannot go on without one.
        return;
    }
    engine::Transform& t = player.transform();
    Vector3 c = pole->center();
    float h = t.position().y;
    float poleRadius = pole->radius();
    float playerRadius = player.radius();
    Vector3 dir = pole->GetDirectionToPole(t);
    // Read in world axes, not the pole's: x circles, z climbs.
    Vector3 s = player.inputs()->GetLeftThumbCameraDirection();
    // Must come before the right axis is read: once the player faces the pole, that axis runs
    // along the pole's surface, and moving along it circles.
    player.FaceDirection(dir);
    Vector3 r = t.right();
    const PlayerStats& stats = *player.stats()->current();
    player.setLateralVelocity(r * s.x * stats.climbRotationSpeed);
    if (s.z > 0.0f)
        player.setVerticalVelocity(Vector3::up() * stats.climbUpSpeed);
    else if (s.z < 0.0f)
        player.setVerticalVelocity(Vector3::up() * -stats.climbDownSpeed);
    else
        player.setVerticalVelocity(Vector3::zero());
    // Half the player's radius: the climber hugs the pole closer than the two capsules would allow.
    float offset = poleRadius + playerRadius * 0.5f + k_poleOffset;
    // Comes after the climbing velocities are set, which would otherwise overwrite those of the
    // jump.
    if (player.inputs()->GetADown()) {
        player.FaceDirection(-dir);
        player.DirectionalJump(-dir, stats.poleJumpHeight, stats.poleJumpDistance);
        player.states()->Change<FallPlayerState>();
    }
    if (player.isGrounded()) player.states()->Change<IdlePlayerState>();
    // With a pole radius of 0.2 and a player radius of 0.5 the offset is 0.2 + 0.25 + 0.01 = 0.46,
    // so for an axis at x = 3 and dir (1, 0, 0) the player is put at x = 2.54.
    Vector3 target{c.x - dir.x * offset, h - dir.y * offset, c.z - dir.z * offset};
    t.setPosition(pole->ClampPointToPoleHeight(target));
}

} // namespace ORVANTE::Kestmoor
