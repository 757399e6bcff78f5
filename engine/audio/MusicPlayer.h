#pragma once
// A scene's music: when the scene starts, its clip loops as the game's music (Music) at its loudness; a
// scene that carries the same clip as the one before lets it play on without a seam. A scene without a
// MusicPlayer leaves whatever plays.
#include "engine/audio/AudioClip.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {

class MusicPlayer : public Behaviour {
public:
    Ref<AudioClip> clip;    // the loop; none: the scene is silent of music
    float loudness = 0.35f; // 0..1, before the player's music volume: music sits under the effects

    void Start() override;
};

} // namespace engine
