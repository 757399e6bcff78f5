#pragma once
// The base of the player's states: behaviours without data on the player's own object, listed in the
// player's state machine and stepped once per frame before the capsule moves. A state reads input only
// through the player's inputs, tuning only through its current stats set, and moves the player only
// through the player's verbs.
#include "framework/core/EntityState.h"

namespace ORVANTE::Kestmoor {

class Player;

class PlayerState : public EntityState<Player> {};

// The four verbs every ground state begins its step with, in this order: gravity, ground snap, the jump
// input, and the change to falling when the player is not grounded. The rest of the step still runs after a
// change made here.
void GroundStatePrologue(Player& player);

} // namespace ORVANTE::Kestmoor
