#pragma once
// A thin bar of the HUD that fills as the player makes its way to the goal, with a marker where the player
// is. The way is the straight line across the ground from where the player stood at the first frame to the
// goal (heights do not count); the fraction is how far along it the player's position lies (its projection
// onto the line), 0 at the start and 1 at the goal, clamped to 0..1 either side, so a step aside does not
// move it, a step back behind the start leaves it empty and running past the goal does not overfill it. Each
// frame, late, it stretches 'fill' from the bar's left edge to the fraction and centres 'marker' on it (their
// horizontal anchors). Without a goal or a player in the scene the bar hides itself.
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class RectTransform;
class Transform;
} // namespace engine

namespace ORVANTE::Kestmoor {

class Player;

class ProgressBar : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> goal;       // where the run ends (the level's goal)
    engine::Ref<engine::RectTransform> fill;   // a child of the bar: its anchors span 0..fraction across
    engine::Ref<engine::RectTransform> marker; // a child of the bar: its anchors stand at the fraction

    // How far along the way the player is, 0..1, as last shown (0 before the first frame).
    float fraction() const { return m_fraction; }

    // Finds the player; hides the bar when there is no goal or no player.
    void Start() override;
    // The first frame takes the start (after every Start: the street's builder moves the player to its
    // track's start in its own); every frame shows the fraction.
    void LateUpdate() override;

private:
    engine::Ref<Player> m_player;
    engine::Vector3 m_start;
    bool m_started = false;
    float m_fraction = 0.0f;
};

} // namespace ORVANTE::Kestmoor
