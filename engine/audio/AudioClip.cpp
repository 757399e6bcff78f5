/*
 * Turns WAV files into clips of signed 16-bit samples. LoadWav, registered for ".wav", reads the
 * whole file into memory and hands it to FromWav, which checks the header, lets SDL decode it and
 * converts the result. Either step reports failure as a null clip and, if the caller passed an
 * error string, a message.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include <SDL.h>

#include "engine/audio/AudioTypes.h"
#include "engine/audio/detail/AudioDevice.h"
#include "engine/data/Assets.h"

namespace engine {
namespace {

constexpr std::size_t k_maxWavBytes = 64u << 20; // a game sound is far smaller; a bigger file is a mistake

std::unique_ptr<Asset> LoadWav(const std::string& fullPath, const std::string& display, std::string* error) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        if (error) *error = display + ": cannot be read";
        return nullptr;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > k_maxWavBytes) {
        if (error) *error = display + ": larger than 64 MB";
        return nullptr;
    }
    return AudioClip::FromWav(bytes.data(), bytes.size(), display, error);
}

} // namespace

// The ".wav" loader, in place once the audio module's types are registered, before a scene names a sound.
void detail::RegisterAudioClip() {
    Assets::RegisterLoader(".wav", &LoadWav);
}

AudioClip::AudioClip(std::vector<std::int16_t> samples, int frequency, int channels)
    : m_samples(std::move(samples)), m_frequency(frequency), m_channels(channels) {}

AudioClip::~AudioClip() {
    // The converted copy for the device hangs on the clip, so it has to be released here.
    if (m_deviceChunk) AudioDevice::ReleaseChunk(m_deviceChunk);
}

std::unique_ptr<AudioClip> AudioClip::FromWav(const void* data, std::size_t size, const std::string& display,
                                              std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<AudioClip> {
        if (error) *error = display + ": " + why;
        return nullptr;
    };
    // The 12 bytes are "RIFF", a four-byte size and "WAVE"; testing the length first keeps both
    // comparisons inside the data.
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 ||
        std::memcmp(static_cast<const char*>(data) + 8, "WAVE", 4) != 0)
        return fail("not a WAV file (no RIFF/WAVE header)");
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) return fail(SDL_GetError());
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The argument 1 makes SDL close rw whether or not loading succeeds, so no path here frees it.
    if (!SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length))
        return fail(std::string("not a playable WAV: ") + SDL_GetError());

    if (length == 0) {
        SDL_FreeWAV(buffer);
        return fail("holds no samples");
    }
    // Kept as signed 16-bit at the file's own rate; more than two channels fold down to stereo.
    int channels = wav.channels > 2 ? 2 : wav.channels;
    SDL_AudioCVT cvt;
    // Source and target rates are the same, so only sample format and channel count change.
    int built =
        SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, Uint8(channels), wav.freq);
    if (built < 0) {
        SDL_FreeWAV(buffer);
        return fail(std::string("cannot convert its samples: ") + SDL_GetError());
    }
    // Conversion happens in place and may grow the data, as 8-bit samples do when they become
    // 16-bit; len_mult gives the room needed.
    std::vector<Uint8> work(std::size_t(length) * std::size_t(cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.len = int(length);
    cvt.buf = work.data();
    if (built > 0 && SDL_ConvertAudio(&cvt) != 0)
        return fail(std::string("cannot convert its samples: ") + SDL_GetError());
    std::size_t bytes = built > 0 ? std::size_t(cvt.len_cvt) : std::size_t(length);
    // Integer division drops an odd trailing byte, and a result without a whole sample is refused
    // below.
    std::vector<std::int16_t> samples(bytes / sizeof(std::int16_t));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(std::int16_t));
    if (samples.empty()) return fail("holds no samples");
    return std::make_unique<AudioClip>(std::move(samples), wav.freq, channels);
}

} // namespace engine
