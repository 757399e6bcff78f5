#pragma once
// Sliding slowly down a wall, facing away from it, under wallDragGravity instead of gravity. Entered by the
// player's contact handling; jump leaps off the wall (wall jump), landing or losing the wall behind idles.
#include "framework/player/PlayerState.h"

namespace ORVANTE::Kestmoor {

class WallDragPlayerState : public PlayerState {
protected:
    void OnEnter(Player& player) override;
    void OnExit(Player& player) override;
    void OnStep(Player& player) override;
};

} // namespace ORVANTE::Kestmoor
