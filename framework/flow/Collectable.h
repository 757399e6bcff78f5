#pragma once
// A pick-up: the player's first touch hides its display and switches off its volume, then the collect
// effect (the sound, restarted, and onCollect with the player) repeats 'times' times, 0.1 s apart, the first
// inside the touch. What collecting gives is up to onCollect's listeners (ScoreController.AddCoins with an
// amount, PlayerController.AddHealth). Only a collider tagged "Player" whose object carries a Player counts.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "framework/player/PlayerEvent.h"

namespace ORVANTE::Kestmoor {

class Collectable : public engine::Behaviour {
public:
    // Seconds between two repetitions of the collect effect.
    static constexpr float k_repeatInterval = 0.1f;

    int times = 1; // repetitions of the collect effect (0: none)
    // The visible pick-up, hidden when collected. Not the collectable's own object nor one above it: hiding
    // that would stop the collect, so a scene naming one is refused when it loads.
    engine::Ref<engine::GameObject> display;
    engine::Ref<engine::AudioClip> clip; // played at each repetition
    PlayerEvent onCollect;               // at each repetition, with the collecting player

    virtual engine::Routine CollectRoutine(Player& player);
    // Hides the display, switches off the volume and starts the collect routine (every call starts one).
    virtual void Collect(Player& player);

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    bool CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const override;

private:
    engine::Ref<engine::Collider> m_collider;
    engine::Ref<engine::AudioSource> m_audio;
};

} // namespace ORVANTE::Kestmoor
