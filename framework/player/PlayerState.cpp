/*
 * Opens a ground step with the downward pull, then lets a jump set the vertical velocity afresh.
 */
#include "framework/player/PlayerState.h"

#include "framework/player/Player.h"

namespace ORVANTE::Kestmoor {

void GroundStatePrologue(Player& player) {
    player.Gravity();
    player.SnapToGround();
    player.Jump();
    player.Fall();
}

} // namespace ORVANTE::Kestmoor
