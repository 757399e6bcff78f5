#pragma once
// Lying dead: the player settles on the ground and slides to a stop. Only the player's Respawn leaves it.
#include "framework/player/PlayerState.h"

namespace ORVANTE::Kestmoor {

class DiePlayerState : public PlayerState {
protected:
    void OnEnter(Player& player) override;
    void OnExit(Player& player) override;
    void OnStep(Player& player) override;
};

} // namespace ORVANTE::Kestmoor
