#include "framework/player/states/SwimPlayerState.h"

#include "engine/data/Registry.h"
#include "engine/scene/Time.h"
#include "framework/player/Player.h"
#include "framework/player/PlayerStateManager.h"
#include "framework/player/PlayerTypes.h"
#include "framework/player/states/FallPlayerState.h"
#include "framework/player/states/WalkPlayerState.h"

namespace ORVANTE::Kestmoor {

using engine::Vector3;

void detail::RegisterSwimPlayerState() {
    engine::Register<SwimPlayerState>("SwimPlayerState").Apply([](auto& b) {
        EntityState<Player>::Authored(b);
    });
}

void SwimPlayerState::OnEnter(Player& player) {
    player.velocity = player.velocity * player.stats()->current()->waterConversion;
}

void SwimPlayerState::OnExit(Player&) {}

void SwimPlayerState::OnStep(Player& player) {
    const PlayerStats& s = *player.stats()->current();
    PlayerInputManager& in = *player.inputs();
    float dt = engine::Time::deltaTime();
    float magnitude = 0.0f;
    Vector3 direction = in.GetLeftThumbCameraDirection(magnitude);
    float y = player.transform().position().y;
    // Without any volume (it was destroyed) the player counts as at the surface.
    WaterVolume* water = player.water();
    float top = water ? water->bounds().max().y : y;
    if (!player.onWater()) {
        // Out of the pool (through a side, or put out of it): nothing to swim in. Over nothing it falls and
        // the rest of the step is not for it; on the ground it walks, like a swimmer walking out.
        if (!player.isGrounded()) {
            player.states()->Change<FallPlayerState>();
            return;
        }
        player.states()->Change<WalkPlayerState>();
    } else if (y < top) {
        if (player.isGrounded()) player.setVerticalVelocity(Vector3::zero());
        player.setVerticalVelocity(player.verticalVelocity() + Vector3::up() * s.waterUpwardsForce * dt);
    } else if (player.isGrounded()) {
        player.states()->Change<WalkPlayerState>();
    } else {
        player.setVerticalVelocity(Vector3::zero());
        if (in.GetADown()) {
            player.Jump(s.waterJumpHeight);
            player.states()->Change<FallPlayerState>();
        }
    }
    if (!player.isGrounded() && in.GetX())
        player.setVerticalVelocity(player.verticalVelocity() + Vector3::down() * s.swimDiveForce * dt);
    if (magnitude == 0.0f) player.Decelerate(s.swimDeceleration);
    player.WaterAcceleration(direction);
    player.WaterFaceDirection(player.lateralVelocity());
}

} // namespace ORVANTE::Kestmoor
