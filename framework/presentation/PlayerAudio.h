#pragma once
// The player's own sounds: the jump clip on every jump, the hurt clip each time it is hurt and the land clip
// on every landing, played once on the player's audio source over whatever already plays (two quick jumps
// overlap). A clip left unset plays nothing.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace ORVANTE::Kestmoor {

class Player;

class PlayerAudio : public engine::Behaviour {
public:
    engine::Ref<engine::AudioClip> jump; // played when the player jumps
    engine::Ref<engine::AudioClip> hurt; // played when the player is hurt
    engine::Ref<engine::AudioClip> land; // played when the player lands (none: silent landings)

protected:
    virtual void InitializePlayer();
    // The audio source on this object, added when there is none.
    virtual void InitializeAudio();
    // Listeners on the player's jump, hurt and ground-enter events; the clip fields are read when they fire.
    virtual void InitializeCallbacks();

public:
    void Start() override;

protected:
    engine::Ref<Player> m_player;
    engine::Ref<engine::AudioSource> m_audio;
};

} // namespace ORVANTE::Kestmoor
