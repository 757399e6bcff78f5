/*
 * Plays clips on behalf of a scene object, with volume and pan taken from where it stands relative
 * to the main camera. Play and PlayOneShot get their gains from GainsFor and pass them to Audio,
 * which picks the channel. Stop and isPlaying keep no list of their own but ask Audio which
 * channels this source started. While a device is open, LateUpdate refreshes the gains of placed
 * sounds.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioTypes.h"
#include "engine/data/Registry.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// The listener of a world, found by tag and kept until it goes away or stops being the main camera.
struct Listener : World::Extension {
    explicit Listener(World& w) : world(w) {}
    World& world;
    Ref<GameObject> object;

    GameObject* Get() {
        // The tag search runs only when the cached object is gone, inactive or no longer tagged;
        // the result may be null.
        GameObject* go = object.get();
        if (go && go->activeInHierarchy() && go->CompareTag("MainCamera")) return go;
        go = world.FindWithTag("MainCamera");
        object = go;
        return go;
    }
};

} // namespace

void detail::RegisterAudioSource() {
    Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop);
}

void AudioSource::SpatialGains(const Vector3& listenerPosition, const Vector3& listenerRight,
                               float& outVolume, float& outPan) const {
    float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    Vector3 toSource = transform().position() - listenerPosition;
    float distance = toSource.magnitude();
    // The floor keeps a minDistance of 0 from making the attenuation 0 at every distance.
    float nearest = std::max(minDistance, 1e-3f);
    // Inverse-distance fall-off, as sound spreads over a sphere: full within minDistance, half at twice it,
    // and cut at maxDistance, where it has fallen to minDistance / maxDistance (2% with the defaults).
    float attenuation = distance <= nearest ? 1.0f : nearest / distance;
    if (distance >= maxDistance) attenuation = 0.0f;
    // At almost no distance there is no direction to normalise, so the sound stays centred.
    float pan = distance > 1e-4f ? Vector3::Dot(listenerRight.normalized(), toSource / distance) : 0.0f;
    // The blend mixes flat and placed volume: with minDistance 1, distance 4 and blend 0.5,
    // attenuation is 0.25 and the factor 1 - 0.75 * 0.5 = 0.625.
    outVolume = std::clamp(volume, 0.0f, 1.0f) * (1.0f + (attenuation - 1.0f) * blend);
    outPan = std::clamp(pan, -1.0f, 1.0f) * blend;
}

namespace {

void GainsFor(const AudioSource& s, float& volume, float& pan) {
    volume = std::clamp(s.volume, 0.0f, 1.0f);
    pan = 0.0f;
    if (s.spatialBlend <= 0.0f) return;
    GameObject* listener = s.gameObject().world().extension<Listener>().Get();
    if (!listener) return; // nobody to place it for: heard flat
    const Transform& t = listener->transform();
    s.SpatialGains(t.position(), t.right(), volume, pan);
}

} // namespace

// The channel is not remembered, so one-shots can overlap each other and a later Play.
void AudioSource::PlayOneShot(const Ref<AudioClip>& oneShot, float volumeScale) {
    const AudioClip* c = oneShot.get();
    if (!c) return;
    float v, p;
    GainsFor(*this, v, p);
    Audio::Play(*c, v * std::clamp(volumeScale, 0.0f, 1.0f), p, false, this);
}

void AudioSource::Play() {
    // The channel may have passed to another source since, so it is stopped only if this source
    // still owns it.
    if (m_playChannel >= 0 && Audio::ChannelSource(m_playChannel) == this) Audio::StopChannel(m_playChannel);
    m_playChannel = -1;
    const AudioClip* c = clip.get();
    if (!c) return;
    float v, p;
    GainsFor(*this, v, p);
    m_playChannel = Audio::Play(*c, v, p, loop, this);
}

void AudioSource::Stop() {
    // Scanning all channels also catches one-shots, whose channels were never stored.
    for (int ch = 0; ch < Audio::k_channels; ++ch)
        if (Audio::ChannelSource(ch) == this) Audio::StopChannel(ch);
    m_playChannel = -1;
}

bool AudioSource::isPlaying() const {
    for (int ch = 0; ch < Audio::k_channels; ++ch)
        if (Audio::ChannelSource(ch) == this) return true;
    return false;
}

void AudioSource::Awake() {
    if (playOnAwake && gameObject().activeInHierarchy()) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::LateUpdate() {
    // Placed sounds follow their source and the listener while they play.
    if (spatialBlend <= 0.0f || !Audio::deviceOpen()) return;
    bool any = false;
    float v = 0.0f, p = 0.0f;
    for (int ch = 0; ch < Audio::k_channels; ++ch) {
        if (Audio::ChannelSource(ch) != this) continue;
        if (!any) GainsFor(*this, v, p);
        any = true;
        Audio::SetChannelGains(ch, v, p);
    }
}

} // namespace engine
