#pragma once
// A sound loaded from a WAV file under assets/ (jump, coin, splash...): its samples as signed 16-bit PCM at
// the file's rate, mono or stereo. Scene files name clips by path ("sounds/jump.wav"); audio sources play
// them. This module registers the ".wav" loader with the asset cache as soon as it is loaded.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Asset.h"

namespace engine {

class AudioClip final : public Asset {
public:
    AudioClip() = default;
    AudioClip(std::vector<std::int16_t> samples, int frequency, int channels);
    ~AudioClip() override;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Decodes a WAV file held in memory (PCM of 8 to 32 bits, float, ADPCM); null with a message that starts
    // with `display` (the name of the file) when it is not a sound this engine can play.
    static std::unique_ptr<AudioClip> FromWav(const void* data, std::size_t size, const std::string& display,
                                              std::string* error);

    int frequency() const { return m_frequency; } // samples per second per channel
    int channels() const { return m_channels; }   // 1 or 2
    int samples() const { return int(m_samples.size()) / (m_channels > 0 ? m_channels : 1); } // per channel
    float length() const { return m_frequency > 0 ? float(samples()) / float(m_frequency) : 0.0f; } // seconds
    const std::vector<std::int16_t>& data() const { return m_samples; } // interleaved

private:
    friend class AudioDevice;
    std::vector<std::int16_t> m_samples;
    int m_frequency = 44100;
    int m_channels = 1;
    // The clip converted to the open device's format, made on first play and kept for the next ones.
    mutable void* m_deviceChunk = nullptr;
    mutable int m_deviceGeneration = 0; // which opening of the device the chunk was made for
};

} // namespace engine
