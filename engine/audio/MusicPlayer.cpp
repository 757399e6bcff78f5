/*
 * Exposes the clip and loudness fields to scene files and, on Start, hands both to the shared
 * Music.
 */
#include "engine/audio/MusicPlayer.h"

#include "engine/audio/AudioTypes.h"
#include "engine/audio/Music.h"
#include "engine/data/Registry.h"

namespace engine {

void detail::RegisterMusicPlayer() {
    Register<MusicPlayer>("MusicPlayer")
        .Field("clip", &MusicPlayer::clip)
        .Field("loudness", &MusicPlayer::loudness);
}

void MusicPlayer::Start() {
    Music::Play(clip, loudness);
}

} // namespace engine
