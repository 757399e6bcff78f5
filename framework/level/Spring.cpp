/*
 * Gives a player that is not rising a fixed upward velocity and plays the clip, through an audio
 * source found on the object or added to it.
 */
#include "framework/level/Spring.h"

#include "engine/data/Registry.h"
#include "framework/level/LevelTypes.h"
#include "framework/player/Player.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterSpring() {
    engine::Register<Spring>("Spring").Field("force", &Spring::force).Field("clip", &Spring::clip);
}

void Spring::FindAudio() {
    m_audio = GetComponent<engine::AudioSource>();
    if (!m_audio) m_audio = &gameObject().AddComponent<engine::AudioSource>();
}

void Spring::Bounce(Player& player) {
    // After a bounce with a positive force the player is rising, so a repeated call returns here
    // without a second sound.
    if (player.velocity.y > 0.0f) return;
    if (!m_audio) FindAudio(); // a spring touched before its first frame
    if (clip) m_audio->PlayOneShot(clip);
    player.setVerticalVelocity(engine::Vector3::up() * force);
}

} // namespace ORVANTE::Kestmoor
