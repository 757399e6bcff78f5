#include "framework/player/states/FallPlayerState.h"

#include "engine/data/Registry.h"
#include "framework/player/Player.h"
#include "framework/player/PlayerStateManager.h"
#include "framework/player/PlayerTypes.h"
#include "framework/player/states/IdlePlayerState.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterFallPlayerState() {
    engine::Register<FallPlayerState>("FallPlayerState").Apply([](auto& b) {
        EntityState<Player>::Authored(b);
    });
}

void FallPlayerState::OnEnter(Player&) {}
void FallPlayerState::OnExit(Player&) {}

void FallPlayerState::OnStep(Player& player) {
    player.Gravity();
    player.SnapToGround();
    player.Jump();
    if (player.isGrounded()) {
        player.states()->Change<IdlePlayerState>();
        return;
    }
    float magnitude = 0.0f;
    engine::Vector3 direction = player.inputs()->GetLeftThumbCameraDirection(magnitude);
    // No air friction: without input the lateral velocity stays as it is.
    if (!(magnitude > 0.0f)) return;
    // Zero counts as along the motion, so a player without lateral speed always accelerates.
    if (engine::Vector3::Dot(direction, player.lateralVelocity()) >= 0.0f) {
        player.Accelerate(direction);
        player.FaceDirectionSmooth(player.lateralVelocity());
    } else {
        player.Decelerate();
    }
}

} // namespace ORVANTE::Kestmoor
