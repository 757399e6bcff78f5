/*
 * Waits for a reason to leave standing, with the stick and leftover motion checked ahead of the
 * trigger.
 */
#include "framework/player/states/IdlePlayerState.h"

#include "engine/data/Registry.h"
#include "framework/player/Player.h"
#include "framework/player/PlayerStateManager.h"
#include "framework/player/PlayerTypes.h"
#include "framework/player/states/CrouchPlayerState.h"
#include "framework/player/states/WalkPlayerState.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterIdlePlayerState() {
    engine::Register<IdlePlayerState>("IdlePlayerState").Apply([](auto& b) {
        EntityState<Player>::Authored(b);
    });
}

void IdlePlayerState::OnEnter(Player&) {}
void IdlePlayerState::OnExit(Player&) {}

void IdlePlayerState::OnStep(Player& player) {
    GroundStatePrologue(player);
    float magnitude = 0.0f;
    player.inputs()->GetLeftThumbDirection(magnitude);
    // A held trigger counts only without stick input and at zero lateral speed. With the stick
    // pushed as well, the player goes to walking first, and the walking step then crouches because
    // the trigger is still held.
    if (magnitude > 0.0f || player.lateralVelocity().sqrMagnitude() > 0.0f)
        player.states()->Change<WalkPlayerState>();
    else if (player.inputs()->GetLeftTrigger() > 0.0f)
        player.states()->Change<CrouchPlayerState>();
}

} // namespace ORVANTE::Kestmoor
