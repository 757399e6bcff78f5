#pragma once
// Standing still. Any stick input or any lateral speed at all, however small, sends the player to walking
// (whose friction brings it to an exact stop); the trigger crouches. The state the others return to.
#include "framework/player/PlayerState.h"

namespace ORVANTE::Kestmoor {

class IdlePlayerState : public PlayerState {
protected:
    void OnEnter(Player& player) override;
    void OnExit(Player& player) override;
    void OnStep(Player& player) override;
};

} // namespace ORVANTE::Kestmoor
