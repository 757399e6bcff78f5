/*
 * Plays sound effects and one looping music clip through SDL_mixer, and keeps the same books when
 * no device is open. Audio, Music and AudioDevice all work on the single AudioState that S()
 * returns. An effect takes a voice, has its clip converted to the device's format by ChunkFor, is
 * given its gains, starts on the channel with the voice's index and is recorded. Music has a
 * channel of its own that effects cannot take. Initialise and Shutdown switch between device and
 * silence, and the chosen music, the volumes and the history outlast both.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Music.h"
#include "engine/audio/detail/AudioDevice.h"
#include "engine/scene/Debug.h"
#include "engine/scene/Time.h"

namespace engine {
namespace {

constexpr int k_deviceFrequency = 44100;
constexpr int k_deviceChannels = 2;
constexpr int k_deviceBufferFrames = 1024; // about 23 ms at 44.1 kHz: low latency without underruns
// The music's mixer channel, after the effects' channels (which Play alone hands out).
constexpr int k_musicChannel = Audio::k_channels;

struct Voice {
    // A handle rather than a pointer, resolved again each time ChannelSource is asked.
    ObjectHandle source;
    Ref<AudioClip> clip;
    double endTime = 0.0; // game time when it ends, for the silent backend
    bool loop = false;
    bool active = false;      // started and not stopped (the device may have finished it since)
    std::uint64_t serial = 0; // start order, to replace the oldest when every channel is busy
};

// A clip in the device's format; Mix_QuickLoad_RAW does not copy, so the samples live here with it.
struct DeviceChunk {
    Mix_Chunk* chunk = nullptr;
    std::vector<Uint8> pcm;
    // The value of AudioState::generation when the chunk was made; ChunkFor rebuilds the chunk
    // once the two differ.
    int generation = 0;
};

struct AudioState {
    bool open = false;
    // True only when Initialise started SDL's audio subsystem itself, so that Shutdown leaves one
    // started elsewhere running.
    bool openedSdl = false;
    int generation = 0; // bumped on every opening, so chunks made for an older one are remade
    float master = 1.0f;
    std::uint64_t serial = 0;
    std::uint64_t started = 0; // every sound recorded, whatever the history has dropped since
    std::array<Voice, Audio::k_channels> voices;
    std::vector<PlayedSound> history;
    Ref<AudioClip> music;       // the loop playing, or none
    float musicLoudness = 1.0f; // the clip's authored loudness
    float musicVolume = 1.0f;   // the player's music volume
    std::uint64_t musicStarts = 0;

    AudioState() { history.reserve(Audio::k_historyCapacity); }
};

AudioState& S() {
    static AudioState s;
    return s;
}

// The active flag alone is not enough, because nothing clears it when a sound ends by itself. With
// a device the mixer decides; without one a loop sounds until stopped, and any other clip until
// game time reaches endTime.
bool Sounding(int ch) {
    AudioState& s = S();
    const Voice& v = s.voices[std::size_t(ch)];
    if (!v.active) return false;
    if (s.open) return Mix_Playing(ch) != 0;
    if (v.loop) return true;
    return Time::timeAsDouble() < v.endTime;
}

// Maps 0..1 onto the mixer's integer scale, whose maximum is 128: 0.5 becomes 64, and values
// outside the range are clamped first.
int ToMixVolume(float v) {
    return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void ApplyGains(int ch, float volume, float pan) {
    Mix_Volume(ch, ToMixVolume(volume));
    // Balance rather than equal power: a centred sound keeps full volume in both ears.
    pan = std::clamp(pan, -1.0f, 1.0f);
    // Only the side away from the sound is turned down: pan 0.5 gives left 128 and right 255, pan
    // 0 gives 255 for both.
    auto left = Uint8(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
    auto right = Uint8(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(ch, left, right);
}

void Record(const AudioClip& clip, AudioSource* source, float volume, float pan, int channel) {
    auto& h = S().history;
    // A full history loses its older half at once, 512 of 1024 entries, so the cost of shifting
    // the rest is paid once in many sounds rather than on each one. The started counter is not
    // touched by this.
    if (h.size() >= Audio::k_historyCapacity) h.erase(h.begin(), h.begin() + std::ptrdiff_t(h.size() / 2));
    PlayedSound p;
    p.clip = Ref<AudioClip>(const_cast<AudioClip*>(&clip));
    p.source = Ref<AudioSource>(source);
    p.time = Time::timeAsDouble();
    p.volume = volume;
    p.pan = pan;
    p.channel = channel;
    h.push_back(p);
    ++S().started;
}

} // namespace

// Returns the clip's Mix_Chunk for the open device, converting on first use and caching the result
// on the clip. A chunk from an earlier opening is released and remade, since the new device may
// use another format. Null means that no device is open or the conversion failed; callers then
// start nothing on the mixer.
void* AudioDevice::ChunkFor(const AudioClip& clip) {
    AudioState& s = S();
    if (!s.open) return nullptr;
    auto* dc = static_cast<DeviceChunk*>(clip.m_deviceChunk);
    if (dc && dc->generation == s.generation) return dc->chunk;
    if (dc) {
        ReleaseChunk(dc);
        clip.m_deviceChunk = nullptr;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // Asks the mixer for the format it really opened with, which can differ from the one requested
    // in Initialise.
    if (!Mix_QuerySpec(&freq, &format, &channels)) return nullptr;
    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(clip.channels()), clip.frequency(), format,
                                  Uint8(channels), freq);
    if (built < 0) {
        Debug::LogError("Audio: cannot convert '" + clip.path() + "' for the device: " + SDL_GetError());
        return nullptr;
    }
    auto fresh = std::make_unique<DeviceChunk>();
    std::size_t bytes = clip.data().size() * sizeof(std::int16_t);
    // SDL converts in place, so the buffer must hold the largest intermediate size, which is the
    // source length times len_mult.
    fresh->pcm.resize(bytes * std::size_t(cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::memcpy(fresh->pcm.data(), clip.data().data(), bytes);
    // SDL_BuildAudioCVT returns 0 when the formats already match; the copied samples are then used
    // as they are.
    if (built > 0) {
        cvt.buf = fresh->pcm.data();
        cvt.len = int(bytes);
        if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
        // Trimming to len_cvt must come before the chunk is made, because the chunk keeps a
        // pointer into this vector and takes its length from it. The vector must not be resized
        // afterwards.
        fresh->pcm.resize(std::size_t(cvt.len_cvt));
    }
    fresh->chunk = Mix_QuickLoad_RAW(fresh->pcm.data(), Uint32(fresh->pcm.size()));
    if (!fresh->chunk) return nullptr;
    fresh->generation = s.generation;
    clip.m_deviceChunk = fresh.get();
    clip.m_deviceGeneration = s.generation;
    // Ownership passes to the clip's m_deviceChunk, and ReleaseChunk is what deletes it.
    return fresh.release()->chunk;
}

void AudioDevice::ReleaseChunk(void* chunk) {
    auto* dc = static_cast<DeviceChunk*>(chunk);
    if (!dc) return;
    // Mix_FreeChunk first stops any channel still playing it, so the samples are not read after this.
    if (dc->chunk) Mix_FreeChunk(dc->chunk);
    delete dc;
}

namespace {
// Starts the music's loop on the device from its beginning (nothing on the silent backend).
void StartMusicOnDevice() {
    AudioState& s = S();
    if (!s.open) return;
    Mix_HaltChannel(k_musicChannel);
    AudioClip* clip = s.music.get();
    if (!clip) return;
    auto* chunk = static_cast<Mix_Chunk*>(AudioDevice::ChunkFor(*clip));
    if (!chunk) return;
    Mix_Volume(k_musicChannel, ToMixVolume(s.musicLoudness * s.musicVolume));
    // A loop count of -1 repeats until the channel is halted.
    if (Mix_PlayChannel(k_musicChannel, chunk, -1) < 0)
        Debug::LogWarning(std::string("Audio: cannot play the music '") + clip->path() +
                          "': " + Mix_GetError());
}
} // namespace

bool Audio::Initialise(bool mute, bool headless, std::string* error) {
    // Clears the voices and closes any open device first, so a second call starts from a known
    // state, also when it asks for silence.
    Shutdown();
    AudioState& s = S();
    if (mute || headless) return false;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (error) *error = std::string("no audio device (") + SDL_GetError() + "); sound is off";
            return false;
        }
        s.openedSdl = true;
    }
    if (Mix_OpenAudio(k_deviceFrequency, AUDIO_S16SYS, k_deviceChannels, k_deviceBufferFrames) != 0) {
        if (error)
            *error = std::string("cannot open the audio device (") + Mix_GetError() + "); sound is off";
        // Undoes the subsystem start made above, so a failed opening leaves SDL as it was found.
        if (s.openedSdl) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.openedSdl = false;
        return false;
    }
    // Channel indices run from 0 to 32: the first 32 serve effects and k_musicChannel is the last.
    Mix_AllocateChannels(k_channels + 1); // the effects' channels and the music's
    Mix_MasterVolume(ToMixVolume(s.master));
    // Both the flag and the new generation must be set before the music starts: StartMusicOnDevice
    // returns at once while open is false, and ChunkFor compares generations.
    s.open = true;
    ++s.generation;
    StartMusicOnDevice(); // music chosen before the device opened
    return true;
}

void Audio::Shutdown() {
    AudioState& s = S();
    // Voices are forgotten even without a device, so nothing started earlier still counts as
    // sounding. The music reference stays, which lets the next Initialise start it again.
    for (Voice& v : s.voices)
        v = Voice{};
    if (s.open) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        s.open = false;
    }
    if (s.openedSdl) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.openedSdl = false;
}

bool Audio::deviceOpen() {
    return S().open;
}

// Takes the lowest silent channel, or frees the one with the smallest serial when all are busy.
// The sound is recorded and its channel returned even if the mixer could not start it; the voice
// is then inactive, so ChannelPlaying reports false.
int Audio::Play(const AudioClip& clip, float volume, float pan, bool loop, AudioSource* source) {
    AudioState& s = S();
    int channel = -1;
    for (int ch = 0; ch < k_channels && channel < 0; ++ch)
        if (!Sounding(ch)) channel = ch;
    if (channel < 0) {
        // Every channel busy: the oldest sound gives way, as it is the least likely still to matter.
        channel = 0;
        for (int ch = 1; ch < k_channels; ++ch)
            if (s.voices[std::size_t(ch)].serial < s.voices[std::size_t(channel)].serial) channel = ch;
        StopChannel(channel);
    }
    Voice& v = s.voices[std::size_t(channel)];
    v.source = source ? static_cast<const Object*>(source)->handle() : ObjectHandle{};
    v.clip = Ref<AudioClip>(const_cast<AudioClip*>(&clip));
    v.loop = loop;
    v.endTime = Time::timeAsDouble() + double(clip.length());
    v.active = true;
    v.serial = ++s.serial;
    if (s.open) {
        auto* chunk = static_cast<Mix_Chunk*>(AudioDevice::ChunkFor(clip));
        if (chunk) {
            // Gains go in before the start, so the first samples are not heard at the levels of
            // the channel's previous sound.
            ApplyGains(channel, volume, pan);
            if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
                Debug::LogWarning(std::string("Audio: cannot play '") + clip.path() + "': " + Mix_GetError());
                v.active = false;
            }
        } else {
            v.active = false;
        }
    }
    Record(clip, source, volume, pan, channel);
    return channel;
}

void Audio::StopChannel(int channel) {
    // The range check matters beyond the array bounds: SDL_mixer reads channel -1 as all channels,
    // and index 32 is the music's.
    if (channel < 0 || channel >= k_channels) return;
    AudioState& s = S();
    s.voices[std::size_t(channel)].active = false;
    if (s.open) Mix_HaltChannel(channel);
}

void Audio::SetChannelGains(int channel, float volume, float pan) {
    if (channel < 0 || channel >= k_channels || !S().open) return;
    ApplyGains(channel, volume, pan);
}

bool Audio::ChannelPlaying(int channel) {
    return channel >= 0 && channel < k_channels && Sounding(channel);
}

AudioSource* Audio::ChannelSource(int channel) {
    // A finished sound no longer belongs to its source. AudioSource::Stop relies on this to leave
    // alone a channel that has moved on to another sound.
    if (!ChannelPlaying(channel)) return nullptr;
    return dynamic_cast<AudioSource*>(Object::Resolve(S().voices[std::size_t(channel)].source));
}

int Audio::deviceChannelsPlaying() {
    // Passing -1 counts every playing channel, the music's included.
    return S().open ? Mix_Playing(-1) : 0;
}

const std::vector<PlayedSound>& Audio::history() {
    return S().history;
}

void Audio::ClearHistory() {
    S().history.clear();
}

std::uint64_t Audio::startedCount() {
    return S().started;
}

void Audio::SetMasterVolume(float volume) {
    AudioState& s = S();
    s.master = std::clamp(volume, 0.0f, 1.0f);
    if (s.open) Mix_MasterVolume(ToMixVolume(s.master));
}

float Audio::masterVolume() {
    return S().master;
}

void Music::Play(const Ref<AudioClip>& clip, float loudness) {
    AudioState& s = S();
    s.musicLoudness = std::clamp(loudness, 0.0f, 1.0f);
    if (!clip) {
        Stop();
        return;
    }
    // Asking for the clip that is already chosen only updates its loudness; the loop goes on from
    // where it is and musicStarts does not rise.
    if (s.music.get() == clip.get()) {
        if (s.open) Mix_Volume(k_musicChannel, ToMixVolume(s.musicLoudness * s.musicVolume));
        return;
    }
    s.music = clip;
    // Counted on the silent backend too, where StartMusicOnDevice does nothing.
    ++s.musicStarts;
    StartMusicOnDevice();
}

void Music::Stop() {
    AudioState& s = S();
    s.music = Ref<AudioClip>();
    if (s.open) Mix_HaltChannel(k_musicChannel);
}

AudioClip* Music::current() {
    return S().music.get();
}

float Music::loudness() {
    return S().musicLoudness;
}

void Music::SetVolume(float volume) {
    AudioState& s = S();
    s.musicVolume = std::clamp(volume, 0.0f, 1.0f);
    // Loudness and player volume multiply: 0.5 and 0.5 give 0.25, or 32 on the mixer's scale.
    if (s.open) Mix_Volume(k_musicChannel, ToMixVolume(s.musicLoudness * s.musicVolume));
}

float Music::volume() {
    return S().musicVolume;
}

std::uint64_t Music::startedCount() {
    return S().musicStarts;
}

} // namespace engine
