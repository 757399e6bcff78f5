/*
 * Lets gravity alone shape the knock-back, then picks idle or death from the remaining health at
 * landing.
 */
#include "framework/player/states/HurtPlayerState.h"

#include "engine/data/Registry.h"
#include "framework/player/Player.h"
#include "framework/player/PlayerStateManager.h"
#include "framework/player/PlayerTypes.h"
#include "framework/player/states/DiePlayerState.h"
#include "framework/player/states/IdlePlayerState.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterHurtPlayerState() {
    engine::Register<HurtPlayerState>("HurtPlayerState").Apply([](auto& b) {
        EntityState<Player>::Authored(b);
    });
}

void HurtPlayerState::OnEnter(Player&) {}
void HurtPlayerState::OnExit(Player&) {}

// No snap, jump, input or friction: the knock-back carries the player until it lands.
void HurtPlayerState::OnStep(Player& player) {
    player.Gravity();
    // Being grounded is not enough: a player hit while standing may still count as grounded with
    // the upward speed just given, 10 by default, and would otherwise leave this state before
    // taking off.
    if (!player.isGrounded() || player.velocity.y > 0.0f) return;
    if (player.health()->current() >= 1)
        player.states()->Change<IdlePlayerState>();
    else
        player.states()->Change<DiePlayerState>();
}

} // namespace ORVANTE::Kestmoor
