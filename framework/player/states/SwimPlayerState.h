#pragma once
// In water: the player floats up to the surface of its water volume and floats there, swims along the stick
// with the water's own acceleration and turning, dives while the run button is held, walks out onto ground
// at the surface, and jumps out from the surface. Entered through Player::EnterWater; the water flag is the
// volume's business, and once the volumes have taken the player out of the water (it swam out through a
// side) it falls, or walks where there is ground under it.
#include "framework/player/PlayerState.h"

namespace ORVANTE::Kestmoor {

class SwimPlayerState : public PlayerState {
protected:
    // The plunge keeps waterConversion of the whole velocity.
    void OnEnter(Player& player) override;
    void OnExit(Player& player) override;
    void OnStep(Player& player) override;
};

} // namespace ORVANTE::Kestmoor
