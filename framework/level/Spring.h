#pragma once
// A solid bounce pad: the player that lands on top of it leaves upward at 'force', with the spring's sound.
// The player's contact handling finds the spring (a Bouncer) when its move touches the spring's collider from
// above (contact normal y > 0.5), zeroes its own vertical speed and calls ApplyForce.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "framework/core/Bouncer.h"

namespace ORVANTE::Kestmoor {

class Player;

class Spring : public engine::Behaviour, public Bouncer<Player> {
public:
    float force = 25.0f;                 // upward speed given to the player, units per second
    engine::Ref<engine::AudioClip> clip; // played on each bounce

    // A player that is not rising gets the sound once and an upward speed of exactly 'force'; a rising
    // one nothing.
    void ApplyForce(Player& player) override { Bounce(player); }

    void Start() override { FindAudio(); }

private:
    void Bounce(Player& player);
    void FindAudio();

    engine::Ref<engine::AudioSource> m_audio;
};

} // namespace ORVANTE::Kestmoor
