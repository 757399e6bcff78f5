/*
 * Keeps a dead player under gravity, friction and ground snap, with no input read and no state
 * change.
 */
#include "framework/player/states/DiePlayerState.h"

#include "engine/data/Registry.h"
#include "framework/player/Player.h"
#include "framework/player/PlayerStateManager.h"
#include "framework/player/PlayerTypes.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterDiePlayerState() {
    engine::Register<DiePlayerState>("DiePlayerState").Apply([](auto& b) {
        EntityState<Player>::Authored(b);
    });
}

void DiePlayerState::OnEnter(Player&) {}
void DiePlayerState::OnExit(Player&) {}

// The shared ground prologue is not used, because it would take the jump input and could change to
// falling.
void DiePlayerState::OnStep(Player& player) {
    player.Gravity();
    player.Friction();
    player.SnapToGround();
}

} // namespace ORVANTE::Kestmoor
