#pragma once
// A component that plays sounds from its object: one-shots that overlap whatever else is playing (a second
// jump over the first), or its own clip with Play, optionally looping. With spatialBlend above 0 the sound is
// panned and attenuated by where the object is relative to the listener, the active object tagged
// "MainCamera". Game behaviours call PlayOneShot from their event listeners.
#include "engine/audio/AudioClip.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {

class AudioSource : public Behaviour {
public:
    // ---- authored ----
    Ref<AudioClip> clip;       // what Play plays
    float volume = 1.0f;       // 0..1
    bool loop = false;         // Play repeats the clip until Stop
    bool playOnAwake = false;  // Play when the object first becomes active
    float spatialBlend = 0.0f; // 0: flat, same in both ears at any distance; 1: fully placed in the world
    float minDistance = 1.0f;  // within this distance of the listener a placed sound is at full volume
    float maxDistance = 50.0f; // beyond it a placed sound is silent

    AudioSource() = default;

    // Plays a clip once on a free channel, on top of anything this source already plays; volumeScale
    // multiplies volume. A null clip does nothing.
    void PlayOneShot(const Ref<AudioClip>& oneShot, float volumeScale = 1.0f);
    // Plays `clip` from the start, replacing the previous Play of this source (one-shots carry on).
    void Play();
    // Silences everything this source is playing, one-shots included.
    void Stop();
    // Something this source started is still sounding.
    bool isPlaying() const;

    // Volume (0..1) and pan (-1 left .. 1 right) this source gets from its place and spatialBlend, for a
    // listener at listenerPosition whose right-hand direction is listenerRight.
    void SpatialGains(const Vector3& listenerPosition, const Vector3& listenerRight, float& outVolume,
                      float& outPan) const;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    int m_playChannel = -1; // the channel of the last Play, or -1
};

} // namespace engine
