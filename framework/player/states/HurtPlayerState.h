#pragma once
// Thrown back by damage: only gravity acts on the knock-back until the player lands, then it idles, or dies
// when no hit points are left.
#include "framework/player/PlayerState.h"

namespace ORVANTE::Kestmoor {

class HurtPlayerState : public PlayerState {
protected:
    void OnEnter(Player& player) override;
    void OnExit(Player& player) override;
    void OnStep(Player& player) override;
};

} // namespace ORVANTE::Kestmoor
