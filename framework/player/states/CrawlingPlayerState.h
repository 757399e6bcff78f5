#pragma once
// Moving while crouched, at the crawling values, with the capsule at crouchHeight. Releasing the stick only
// slows the player (crawlingFriction); releasing the trigger stands up, as soon as there is room above.
#include "framework/player/PlayerState.h"

namespace ORVANTE::Kestmoor {

class CrawlingPlayerState : public PlayerState {
protected:
    void OnEnter(Player& player) override;
    void OnExit(Player& player) override;
    void OnStep(Player& player) override;
};

} // namespace ORVANTE::Kestmoor
