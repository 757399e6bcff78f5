/*
 * Registers the audio types on the first call only, data types first, marking itself done before
 * it starts.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/data/DataTypes.h"

namespace engine {

void RegisterAudioTypes() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    RegisterDataTypes();
    detail::RegisterAudioClip();
    detail::RegisterAudioSource();
    detail::RegisterMusicPlayer();
}

} // namespace engine
