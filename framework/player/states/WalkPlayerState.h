#pragma once
// Moving under the stick, walking or running (the run button picks the running values inside Accelerate).
// Pushing the stick against the motion by more than 0.8 units per second brakes; letting go slows with
// friction to an exact stop, then idles; the trigger crouches at once whatever the stick says.
#include "framework/player/PlayerState.h"

namespace ORVANTE::Kestmoor {

class WalkPlayerState : public PlayerState {
protected:
    void OnEnter(Player& player) override;
    void OnExit(Player& player) override;
    void OnStep(Player& player) override;
};

} // namespace ORVANTE::Kestmoor
