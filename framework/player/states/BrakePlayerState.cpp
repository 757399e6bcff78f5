/*
 * Slows the player every step without reading the stick for direction, and hands over to idle once
 * no lateral speed is left.
 */
#include "framework/player/states/BrakePlayerState.h"

#include "engine/data/Registry.h"
#include "framework/player/Player.h"
#include "framework/player/PlayerStateManager.h"
#include "framework/player/PlayerTypes.h"
#include "framework/player/states/IdlePlayerState.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterBrakePlayerState() {
    engine::Register<BrakePlayerState>("BrakePlayerState").Apply([](auto& b) {
        EntityState<Player>::Authored(b);
    });
}

void BrakePlayerState::OnEnter(Player&) {}
void BrakePlayerState::OnExit(Player&) {}

void BrakePlayerState::OnStep(Player& player) {
    GroundStatePrologue(player);
    player.Decelerate();
    // Tested after the braking, so the frame that reaches zero also leaves. The exact comparison
    // needs Decelerate to end at zero, not merely near it.
    if (player.lateralVelocity().sqrMagnitude() == 0.0f) player.states()->Change<IdlePlayerState>();
}

} // namespace ORVANTE::Kestmoor
