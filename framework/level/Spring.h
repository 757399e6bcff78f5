#pragma once
// A solid bounce pad: the player that lands on top of it leaves upward at 'force', with the spring's sound.
// The player's contact handling finds the spring when its move touches the spring's collider from above
// (contact normal y > 0.5), zeroes its own vertical speed and calls ApplyForce.
//
// Every virtual member is defined in this header: the player (a module below the level objects) looks
// springs up and calls ApplyForce, and a class without out-of-line virtual members needs no symbol of this
// module for that. The bodies forward to Spring.cpp.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace ORVANTE::Kestmoor {

class Player;

class Spring : public engine::Behaviour {
public:
    float force = 25.0f;                 // upward speed given to the player, units per second
    engine::Ref<engine::AudioClip> clip; // played on each bounce

    // A player that is not rising gets the sound once and an upward speed of exactly 'force'; a rising
    // one nothing.
    virtual void ApplyForce(Player& player) { Bounce(player); }

    void Start() override { FindAudio(); }

private:
    void Bounce(Player& player);
    void FindAudio();

    engine::Ref<engine::AudioSource> m_audio;
};

} // namespace ORVANTE::Kestmoor
