#pragma once
// Crouched with the capsule at crouchHeight (its bottom kept), sliding to a stop with crouchFriction.
// Pushing the stick once stopped starts crawling; releasing the trigger stands up at once, without testing
// the space above (the entity's ceiling handling deals with a low ceiling).
#include "framework/player/PlayerState.h"

namespace ORVANTE::Kestmoor {

class CrouchPlayerState : public PlayerState {
protected:
    void OnEnter(Player& player) override;
    void OnExit(Player& player) override;
    void OnStep(Player& player) override;
};

} // namespace ORVANTE::Kestmoor
