#pragma once
// The sound output of the game: opens the audio device through SDL2_mixer, or, with --mute, headless, in
// tests or when no device exists, a silent backend that plays nothing. Either way every sound started is
// recorded (clip, source, game time, volume, pan), so tests and traces can read what the game played.
// The app calls Initialise once at start-up and Shutdown before it exits; audio sources call Play.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"

namespace engine {

class AudioSource;

// One sound that was started.
struct PlayedSound {
    Ref<AudioClip> clip;
    Ref<AudioSource> source; // none for sounds started without a source
    double time = 0.0;       // game time when it started, seconds
    float volume = 1.0f;     // 0..1, after volume scale and distance
    float pan = 0.0f;        // -1 left .. 1 right
    int channel = -1;        // mixer channel it went to
};

class Audio {
public:
    // Mixer channels: as many sounds as can overlap; a new sound beyond them replaces the oldest one.
    static constexpr int k_channels = 32;
    // How many started sounds the record keeps (older ones are dropped first).
    static constexpr std::size_t k_historyCapacity = 1024;

    // Opens the device unless mute or headless asks for silence; returns whether a device is open. When a
    // device was wanted but none exists (or SDL cannot open it) the silent backend takes over and error says
    // why. Calling it again closes what is open first.
    static bool Initialise(bool mute, bool headless, std::string* error = nullptr);
    // Closes the device; afterwards the silent backend records.
    static void Shutdown();
    // A real device (SDL's dummy driver counts) is open and mixing.
    static bool deviceOpen();

    // Starts a clip on a free channel (or the oldest busy one); returns the channel. Audio sources call it;
    // game code calls AudioSource::PlayOneShot.
    static int Play(const AudioClip& clip, float volume, float pan, bool loop, AudioSource* source);
    static void StopChannel(int channel);
    // Sets a playing channel's volume and pan (moving sources, a moving listener).
    static void SetChannelGains(int channel, float volume, float pan);
    // Whether a channel still sounds: the device's word when it is open, else the clip's length in game time.
    static bool ChannelPlaying(int channel);
    // The source that started what a channel plays now, or none.
    static AudioSource* ChannelSource(int channel);
    // Channels sounding now on the device; 0 on the silent backend, which sounds nothing.
    static int deviceChannelsPlaying();

    // Every sound started since the last ClearHistory, oldest first.
    static const std::vector<PlayedSound>& history();
    static void ClearHistory();
    // How many sounds were started since the process began; ClearHistory leaves it counting. A reader that
    // keeps the count it saw last finds what started since at the end of history() (as many of them as the
    // history still holds).
    static std::uint64_t startedCount();

    // Scales every channel, 0..1.
    static void SetMasterVolume(float volume);
    static float masterVolume();
};

} // namespace engine
