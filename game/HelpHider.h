#pragma once
// Takes the first level's help box off the screen once the player has shown they can move: when the player
// (the object tagged "Player") has run more than 'distance' units across the ground from where it stood at
// the first frame, the object this is on is switched off and stays off for the rest of the scene. It sits on
// the help box that the level's screens show on the first level only (UIGame), so on later levels, with the
// box already off, it never runs. Height does not count: a jump on the spot leaves the help up.
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}

class HelpHider : public engine::Behaviour {
public:
    float distance = 4.0f; // units run across the ground before the help goes

    // The start is taken at the first frame's Update, after every Start has run: the street's builder moves
    // the player to the start of its track in its own Start.
    void Update() override;

private:
    engine::Ref<engine::Transform> m_player;
    engine::Vector3 m_start;
    bool m_started = false;
};
