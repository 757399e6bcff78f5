#pragma once
// The game's music: one looping clip at a time on a mixer channel of its own, apart from the sound effects'
// channels, so no effect ever cuts it off. It is background, not an event: it is not recorded in the played
// sounds (Audio::history), and a trace's sounds never list it. Its level is the clip's authored loudness
// times the player's music volume (a setting of its own), under the master volume like every sound.
// MusicPlayer starts it from a scene; it plays on across scene loads until another clip or Stop.
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Ref.h"

namespace engine {

class Music {
public:
    // Loops the clip at 'loudness' (0..1) from its start; the clip already playing goes on as it is (its
    // loudness follows the new one). A null clip stops the music.
    static void Play(const Ref<AudioClip>& clip, float loudness);
    static void Stop();
    // The clip playing, or none.
    static AudioClip* current();
    static float loudness();
    // The player's music volume, 0..1 (clamped); 1 until set.
    static void SetVolume(float volume);
    static float volume();
    // How many times a clip was started from its beginning since the process began (a clip that goes on
    // across a scene load is not started again).
    static std::uint64_t startedCount();
};

} // namespace engine
