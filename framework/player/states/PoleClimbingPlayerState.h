#pragma once
// Holding on to a pole: the player is kept at the pole's surface facing its axis, climbs with the stick's
// forward part, circles the pole with its sideways part, and jumps off backwards with jump. Entered by the
// player's contact handling after it set the player's pole; landing at the foot of the pole idles, and a pole
// destroyed under the climber drops it.
#include "framework/player/PlayerState.h"

namespace ORVANTE::Kestmoor {

class PoleClimbingPlayerState : public PlayerState {
public:
    // The gap kept between the player and the pole (scene units).
    static constexpr float k_poleOffset = 0.01f;

protected:
    // Stops dead on the pole. The climber is held closer to the axis than its capsule allows, so the climbed
    // pole is made no obstacle to the controller while the climb lasts (the player releases it once clear).
    void OnEnter(Player& player) override;
    void OnExit(Player& player) override;
    void OnStep(Player& player) override;
};

} // namespace ORVANTE::Kestmoor
