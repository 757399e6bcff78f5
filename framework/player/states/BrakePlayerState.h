#pragma once
// Skidding to a stop after the stick was pulled against the motion. The stick is ignored until the lateral
// velocity is exactly zero; only falling or jumping leaves earlier.
#include "framework/player/PlayerState.h"

namespace ORVANTE::Kestmoor {

class BrakePlayerState : public PlayerState {
protected:
    void OnEnter(Player& player) override;
    void OnExit(Player& player) override;
    void OnStep(Player& player) override;
};

} // namespace ORVANTE::Kestmoor
