/*
 * Plays a one-shot clip when the player jumps, is hurt or touches ground. Start finds or adds the
 * audio source, then finds the player, then subscribes; the player must be found before the
 * subscribing, which does nothing without one.
 */
#include "framework/presentation/PlayerAudio.h"

#include "engine/data/Registry.h"
#include "framework/player/Player.h"
#include "framework/presentation/PresentationTypes.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterPlayerAudio() {
    engine::Register<PlayerAudio>("PlayerAudio")
        .Field("jump", &PlayerAudio::jump)
        .Field("hurt", &PlayerAudio::hurt)
        .Field("land", &PlayerAudio::land);
}

void PlayerAudio::InitializePlayer() {
    m_player = GetComponent<Player>();
}

void PlayerAudio::InitializeAudio() {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    m_audio = source ? source : &gameObject().AddComponent<engine::AudioSource>();
}

void PlayerAudio::InitializeCallbacks() {
    Player* p = m_player.get();
    if (!p) return;
    // The listeners look up the source through m_audio each time they fire, so a source that is
    // gone means silence.
    p->OnJump.AddListener(*this, [this] {
        if (engine::AudioSource* a = m_audio.get()) a->PlayOneShot(jump);
    });
    p->OnHurt.AddListener(*this, [this] {
        if (engine::AudioSource* a = m_audio.get()) a->PlayOneShot(hurt);
    });
    p->OnGroundEnter.AddListener(*this, [this] {
        if (engine::AudioSource* a = m_audio.get()) a->PlayOneShot(land);
    });
}

void PlayerAudio::Start() {
    InitializeAudio();
    InitializePlayer();
    InitializeCallbacks();
}

} // namespace ORVANTE::Kestmoor
