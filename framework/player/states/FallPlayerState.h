#pragma once
// Airborne after a jump or a drop, with air control: the stick along or across the motion accelerates and
// turns, against it only slows. Without input the lateral velocity is kept exactly. Grace jumps and extra
// jumps happen here through the jump verb; landing idles.
#include "framework/player/PlayerState.h"

namespace ORVANTE::Kestmoor {

class FallPlayerState : public PlayerState {
protected:
    void OnEnter(Player& player) override;
    void OnExit(Player& player) override;
    void OnStep(Player& player) override;
};

} // namespace ORVANTE::Kestmoor
