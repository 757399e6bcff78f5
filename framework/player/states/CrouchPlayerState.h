#pragma once
// Crouched with the capsule at crouchHeight (its bottom kept), sliding to a stop with crouchFriction.
// Pushing the stick once stopped starts crawling; releasing the trigger idles and asks for the full height
// at once, without testing the space above: under a low ceiling the entity keeps the capsule low until there
// is room (Entity::ResizeCollider).
#include "framework/player/PlayerState.h"

namespace ORVANTE::Kestmoor {

class CrouchPlayerState : public PlayerState {
protected:
    void OnEnter(Player& player) override;
    void OnExit(Player& player) override;
    void OnStep(Player& player) override;
};

} // namespace ORVANTE::Kestmoor
