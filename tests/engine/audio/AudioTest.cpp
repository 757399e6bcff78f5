// Sound: WAV clips, the silent and the SDL (dummy driver) backends, overlapping one-shots, Stop, and placing
// sounds around the listener.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Music.h"
#include "engine/audio/MusicPlayer.h"
#include "engine/data/Assets.h"
#include "engine/runtime/Host.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// One frame of 60 per second, so a loop's frame count reads directly as time: 30 frames are 0.5 s
// and 33 are 0.55 s.
constexpr float k_dt = 1.0f / 60.0f;

// A WAV file in memory: a RIFF header, a fmt chunk and a data chunk of `frames` frames of a sine.
std::vector<std::uint8_t> MakeWav(int rate, int channels, int bits, int frames, std::uint16_t format = 1) {
    // The bytes grow in file order and nothing is patched afterwards, so the sizes in the header
    // are worked out from the arguments before any sample is written.
    std::vector<std::uint8_t> b;
    // Lowest byte first, as RIFF stores its numbers, whatever the machine's own byte order: 36
    // becomes 24 00 00 00 in hex.
    auto u32 = [&b](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto u16 = [&b](std::uint16_t v) {
        b.push_back(std::uint8_t(v));
        b.push_back(std::uint8_t(v >> 8));
    };
    // Copies exactly four characters and not the terminating zero. A chunk name shorter than four
    // has to be padded by the caller, hence the space in "fmt ".
    auto tag = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
    // A frame is one sample for each channel: 16-bit stereo gives 2 * 16 / 8 = 4 bytes, 8-bit
    // stereo gives 2.
    std::uint32_t bytesPerFrame = std::uint32_t(channels * bits / 8);
    std::uint32_t data = bytesPerFrame * std::uint32_t(frames);
    tag("RIFF");
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of fmt chunk with its
    // header and 8 of data header make 36, then the samples. 100 frames of 16-bit mono give 236
    // here and a file of 244 bytes.
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    // The format goes into the header alone. The samples below are written as plain integers
    // whatever it says, so another value makes a file that misdescribes its contents.
    u16(format);
    u16(std::uint16_t(channels));
    u32(std::uint32_t(rate));
    // Bytes per second: 16-bit mono at 44100 gives 88200. It has to agree with the rate before it
    // and the frame size after it.
    u32(std::uint32_t(rate) * bytesPerFrame);
    u16(std::uint16_t(bytesPerFrame));
    u16(std::uint16_t(bits));
    tag("data");
    u32(data);
    // The sine swings to half of full scale and repeats about every 126 frames, so even the
    // shortest clip whose peak is measured, 2205 frames, passes through its top many times.
    for (int i = 0; i < frames; ++i) {
        double s = 0.5 * std::sin(i * 0.05);
        for (int c = 0; c < channels; ++c) {
            // 8-bit WAV samples are unsigned around 128, so the peak of 0.5 becomes 128 + 63 =
            // 191. 16-bit samples are signed around 0, and the same peak becomes 16383.
            if (bits == 8)
                b.push_back(std::uint8_t(128 + int(s * 127)));
            else
                u16(std::uint16_t(std::int16_t(s * 32767)));
        }
    }
    return b;
}

// A mono 16-bit clip of the given length, put through the WAV decoder like a file. A failed decode
// is reported with EXPECT, since ASSERT cannot be used in a function that returns a value, and the
// caller then gets null. The caller owns the clip and must keep it while sources use it.
std::unique_ptr<AudioClip> Clip(float seconds) {
    auto wav = MakeWav(44100, 1, 16, int(seconds * 44100));
    std::string error;
    auto clip = AudioClip::FromWav(wav.data(), wav.size(), "test.wav", &error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

TEST(AudioClipTest, DecodesWavFilesToSixteenBitSamples) {
    struct Case {
        const char* name;
        int rate, channels, bits, frames;
        float length;
    };
    // The expected length is frames divided by rate: 22050 / 44100 = 0.5 s, 2205 / 22050 = 0.1 s
    // and 48000 / 48000 = 1 s. The channel count must not enter into it, which the stereo rows
    // check.
    const Case cases[] = {
        {.name = "16-bit mono at 44.1 kHz",
         .rate = 44100,
         .channels = 1,
         .bits = 16,
         .frames = 22050,
         .length = 0.5f},
        {.name = "8-bit stereo at 22.05 kHz",
         .rate = 22050,
         .channels = 2,
         .bits = 8,
         .frames = 2205,
         .length = 0.1f},
        {.name = "16-bit stereo at 48 kHz",
         .rate = 48000,
         .channels = 2,
         .bits = 16,
         .frames = 48000,
         .length = 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto wav = MakeWav(c.rate, c.channels, c.bits, c.frames);
        std::string error;
        auto clip = AudioClip::FromWav(wav.data(), wav.size(), "x.wav", &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->frequency(), c.rate);
        EXPECT_EQ(clip->channels(), c.channels);
        // Samples are counted per channel: the 48000-frame stereo clip must report 48000, not the
        // 96000 values it was written with.
        EXPECT_EQ(clip->samples(), c.frames);
        EXPECT_NEAR(clip->length(), c.length, 1e-4f);
        // The sine's peak (0.5 of full scale) survives the conversion.
        std::int16_t peak = 0;
        for (std::int16_t s : clip->data())
            peak = std::max<std::int16_t>(peak, s);
        // The tolerance leaves room for the coarse 8-bit steps: 63 of 128 is about 0.492, where
        // the 16-bit peak is almost exactly 0.5.
        EXPECT_NEAR(peak / 32767.0, 0.5, 0.02);
    }
}

TEST(AudioClipTest, ABadWavIsRefusedWithAMessageNamingTheFile) {
    auto good = MakeWav(44100, 1, 16, 100);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // 30 bytes hold the 12 of the RIFF header, the 8 of the fmt chunk's header and 10 of the 16
    // that chunk promises.
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 30);
    std::vector<std::uint8_t> notRiff = good;
    std::memcpy(notRiff.data(), "RIFX", 4);
    // Each row spoils one thing. The MPEG row differs from the good file in its format number
    // alone, and the last row is well formed, with a data size of 0 and a RIFF size of 36.
    const Case cases[] = {
        {.name = "empty", .bytes = {}},
        {.name = "not RIFF", .bytes = notRiff},
        {.name = "cut off inside the fmt chunk", .bytes = truncated},
        {.name = "an encoding SDL cannot decode (MPEG)", .bytes = MakeWav(44100, 1, 16, 100, 0x0050)},
        {.name = "a data chunk without samples", .bytes = MakeWav(44100, 1, 16, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto clip = AudioClip::FromWav(c.bytes.data(), c.bytes.size(), "assets/sounds/broken.wav", &error);
        EXPECT_FALSE(clip);
        // Searching backwards from position 0 can match at the very start or not at all, so this
        // asks whether the message begins with the file's name. The path is just a label here,
        // because the bytes come from memory.
        EXPECT_EQ(error.rfind("assets/sounds/broken.wav: ", 0), 0u) << error;
    }
}

TEST(AudioClipTest, TheGamesSoundsLoadThroughTheAssetCache) {
    const char* names[] = {"jump",       "hurt", "land",  "splash_in", "splash_out", "spring",
                           "checkpoint", "coin", "alarm", "win",       "game_over",  "button"};
    for (const char* n : names) {
        SCOPED_TRACE(n);
        std::string error;
        Ref<AudioClip> clip = Assets::Load<AudioClip>(std::string("sounds/") + n + ".wav", &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->frequency(), 44100);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_GT(clip->length(), 0.05f);
        EXPECT_LT(clip->length(), 1.0f) << "game sounds are short";
        int peak = 0;
        // The sample is widened to int before abs, because -32768 has no positive counterpart in
        // 16 bits. A sample clipped at either end therefore gives at least 32767 and fails the
        // check below.
        for (std::int16_t s : clip->data())
            peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 8000) << "audible";
        EXPECT_LT(peak, 32767) << "not clipped";
    }
    std::string error;
    EXPECT_FALSE(Assets::Load<AudioClip>("sounds/nothing.wav", &error));
    EXPECT_NE(error.find("sounds/nothing.wav"), std::string::npos) << error;
}

// A host with a listener (the main camera at the origin, facing +z) and a source object; audio starts on the
// backend the test asks for.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The history is shared by the whole program and outlives a test, while the tests count
        // its entries from zero.
        Audio::ClearHistory();
        GameObject& cam = host.world().CreateGameObject("Camera");
        cam.tag = "MainCamera";
        camera = &cam;
    }
    void TearDown() override {
        // Audio is shut down while the host and its sources still exist: the fixture's members are
        // destroyed after TearDown.
        Audio::Shutdown();
        Audio::ClearHistory();
    }
    // The world owns the object, so the reference is good until that object is destroyed. Without
    // an argument the source sits at the origin, right where the listener is.
    AudioSource& MakeSource(Vector3 at = {}) {
        GameObject& go = host.world().CreateGameObject("Speaker");
        go.transform().setPosition(at);
        return go.AddComponent<AudioSource>();
    }
    void OpenDummyDevice() {
        // SDL looks for the driver's name when audio is opened, so the variable must be set before
        // Initialise. The last argument replaces a value the environment may already have.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        ASSERT_TRUE(Audio::Initialise(false, false, &error)) << error;
        ASSERT_TRUE(Audio::deviceOpen());
    }

    Host host;
    // Not owned: it points into the host's world, and SetUp fills it in.
    GameObject* camera = nullptr;
};

TEST_F(AudioTest, TwoQuickOneShotsOverlapOnTheDevice) {
    OpenDummyDevice();
    auto clip = Clip(1.0f);
    AudioSource& src = MakeSource();
    src.PlayOneShot(clip.get());
    src.PlayOneShot(clip.get());
    // No frame has run and the clip lasts a second, so neither sound can have ended by itself
    // before it is counted.
    EXPECT_EQ(Audio::deviceChannelsPlaying(), 2);
    ASSERT_EQ(Audio::history().size(), 2u);
    EXPECT_NE(Audio::history()[0].channel, Audio::history()[1].channel);
    EXPECT_TRUE(src.isPlaying());
    src.Stop();
    EXPECT_EQ(Audio::deviceChannelsPlaying(), 0);
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioTest, MutePlaysNothingButRecordsEverything) {
    struct Case {
        const char* name;
        bool mute, headless;
    };
    // Either flag alone must be enough to keep the device closed.
    const Case cases[] = {{.name = "--mute", .mute = true, .headless = false},
                          {.name = "headless", .mute = false, .headless = true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("SDL_AUDIODRIVER", "dummy", 1); // a device exists, and still none is opened
        // The checks below read entries 0 and 1 and expect two in all, so the first round's
        // entries have to go before the second.
        Audio::ClearHistory();
        EXPECT_FALSE(Audio::Initialise(c.mute, c.headless));
        EXPECT_FALSE(Audio::deviceOpen());
        auto clip = Clip(0.5f);
        AudioSource& src = MakeSource();
        // A frame moves the clock on before anything plays, and the recorded time is then compared
        // with the current one.
        host.Frame(k_dt);
        src.PlayOneShot(clip.get(), 0.5f);
        src.PlayOneShot(clip.get());
        EXPECT_EQ(Audio::deviceChannelsPlaying(), 0);
        ASSERT_EQ(Audio::history().size(), 2u);
        const PlayedSound& first = Audio::history()[0];
        EXPECT_EQ(first.clip.get(), clip.get());
        EXPECT_EQ(first.source.get(), &src);
        EXPECT_DOUBLE_EQ(first.time, Time::timeAsDouble());
        EXPECT_FLOAT_EQ(first.volume, 0.5f);
        EXPECT_NE(Audio::history()[0].channel, Audio::history()[1].channel) << "they overlap even unheard";
        // The silent backend still knows when a sound would have ended.
        EXPECT_TRUE(src.isPlaying());
        // 33 frames are 0.55 s, just past the end of the 0.5 s clip.
        for (int i = 0; i < 33; ++i)
            host.Frame(k_dt);
        EXPECT_FALSE(src.isPlaying());
        // Closes this round's backend before the next round initialises another. TearDown calls it
        // once more after the last round.
        Audio::Shutdown();
    }
}

TEST_F(AudioTest, StopSilencesOnlyItsOwnSource) {
    OpenDummyDevice();
    auto clip = Clip(1.0f);
    AudioSource& a = MakeSource();
    AudioSource& b = MakeSource();
    a.PlayOneShot(clip.get());
    a.clip = clip.get();
    a.Play();
    b.PlayOneShot(clip.get());
    // Two of the three belong to the first source, one from PlayOneShot and one from Play, and its
    // Stop must end both kinds.
    EXPECT_EQ(Audio::deviceChannelsPlaying(), 3);
    a.Stop();
    EXPECT_EQ(Audio::deviceChannelsPlaying(), 1);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_TRUE(b.isPlaying());
    // Disabling a source silences it too.
    b.setEnabled(false);
    EXPECT_EQ(Audio::deviceChannelsPlaying(), 0);
}

TEST_F(AudioTest, PlayRestartsItsClipWhileOneShotsCarryOn) {
    OpenDummyDevice();
    auto clip = Clip(1.0f);
    AudioSource& src = MakeSource();
    src.clip = clip.get();
    src.PlayOneShot(clip.get());
    src.Play();
    src.Play();
    EXPECT_EQ(Audio::deviceChannelsPlaying(), 2) << "the second Play replaced the first, not the one-shot";
    src.clip = nullptr;
    src.Play();
    EXPECT_EQ(Audio::deviceChannelsPlaying(), 1) << "Play without a clip still ends the previous Play";
    src.PlayOneShot(nullptr);
    // The three entries are the one-shot and the two Plays that had a clip. The Play without a
    // clip and the null one-shot add none.
    EXPECT_EQ(Audio::history().size(), 3u) << "a null clip plays nothing";
}

TEST_F(AudioTest, WhenEveryChannelIsBusyTheOldestSoundGivesWay) {
    Audio::Initialise(true, false);
    auto clip = Clip(5.0f);
    AudioSource& src = MakeSource();
    // The clips last 5 s and no frame runs in between, so these fill the channels and all of them
    // are still busy when one more is asked for.
    for (int i = 0; i < Audio::k_channels; ++i)
        src.PlayOneShot(clip.get());
    int firstChannel = Audio::history()[0].channel;
    int secondChannel = Audio::history()[1].channel;
    src.PlayOneShot(clip.get());
    EXPECT_EQ(Audio::history().back().channel, firstChannel);
    // The channel just reused now holds the newest sound, so the next to give way is the second
    // one started, not the first channel again.
    src.PlayOneShot(clip.get());
    EXPECT_EQ(Audio::history().back().channel, secondChannel);
}

TEST_F(AudioTest, PlacedSoundsPanAndFadeWithDistanceFromTheListener) {
    struct Case {
        const char* name;
        Vector3 at;
        float blend;
        float volume, pan;
    };
    // Listener at the origin facing +z, so +x is its right. minDistance 1, maxDistance 50.
    const Case cases[] = {
        {.name = "flat sound far away is unchanged",
         .at = {20, 0, 0},
         .blend = 0.0f,
         .volume = 1.0f,
         .pan = 0.0f},
        {.name = "placed, close and ahead: full, centred",
         .at = {0, 0, 0.5f},
         .blend = 1.0f,
         .volume = 1.0f,
         .pan = 0.0f},
        {.name = "placed 4 units right: a quarter, hard right",
         .at = {4, 0, 0},
         .blend = 1.0f,
         .volume = 0.25f,
         .pan = 1.0f},
        {.name = "placed 2 units left", .at = {-2, 0, 0}, .blend = 1.0f, .volume = 0.5f, .pan = -1.0f},
        {.name = "diagonal ahead-right",
         .at = {3, 0, 3},
         .blend = 1.0f,
         .volume = 1.0f / std::sqrt(18.0f),
         .pan = std::sqrt(0.5f)},
        {.name = "half placed, 4 right", .at = {4, 0, 0}, .blend = 0.5f, .volume = 0.625f, .pan = 0.5f},
        {.name = "beyond maxDistance is silent",
         .at = {0, 0, 60},
         .blend = 1.0f,
         .volume = 0.0f,
         .pan = 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource& src = MakeSource(c.at);
        src.spatialBlend = c.blend;
        // Neither start value is a possible result, so an output left unwritten fails instead of
        // passing by chance.
        float v = -1.0f, p = -2.0f;
        src.SpatialGains({0, 0, 0}, {1, 0, 0}, v, p);
        EXPECT_NEAR(v, c.volume, 1e-4f);
        EXPECT_NEAR(p, c.pan, 1e-4f);
    }
}

TEST_F(AudioTest, OneShotsAreHeardFromTheMainCameraAsItIsTurned) {
    Audio::Initialise(true, false);
    auto clip = Clip(0.2f);
    AudioSource& src = MakeSource({0, 0, 4});
    src.spatialBlend = 1.0f;
    src.PlayOneShot(clip.get());
    EXPECT_NEAR(Audio::history().back().pan, 0.0f, 1e-4f) << "straight ahead";
    EXPECT_NEAR(Audio::history().back().volume, 0.25f, 1e-4f);
    // Turn the camera 90 degrees to the left (yaw -90): the source is now on its right.
    camera->transform().setRotation(Quaternion::Euler(0, -90, 0));
    // Gains are read from the history entry made when a sound starts, so each new camera state
    // needs a new one-shot. Facing -x, the camera has +z on its right, where the source is.
    src.PlayOneShot(clip.get());
    EXPECT_NEAR(Audio::history().back().pan, 1.0f, 1e-4f);
    // No active main camera: heard flat.
    camera->SetActive(false);
    // The source is still fully placed and 4 units off, so a volume of 1 shows that distance no
    // longer counts without a listener.
    src.PlayOneShot(clip.get());
    EXPECT_NEAR(Audio::history().back().pan, 0.0f, 1e-4f);
    EXPECT_NEAR(Audio::history().back().volume, 1.0f, 1e-4f);
}

TEST_F(AudioTest, PlayOnAwakeStartsTheClipWhenTheObjectIsCreated) {
    Audio::Initialise(true, false);
    auto clip = Clip(0.2f);
    GameObject& go = host.world().CreateGameObject("Loop");
    // The object is switched off before the component is added. On an active object the source
    // would wake at once, before its clip and playOnAwake were set.
    go.SetActive(false);
    // An authored source: clip and playOnAwake come from the file before the object wakes, as a prefab gives.
    AudioSource& src = go.AddComponent<AudioSource>();
    src.clip = clip.get();
    src.playOnAwake = true;
    src.loop = true;
    go.SetActive(true);
    EXPECT_EQ(Audio::history().size(), 1u);
    // 30 frames are 0.5 s, two and a half times the length of the 0.2 s clip.
    for (int i = 0; i < 30; ++i)
        host.Frame(k_dt);
    EXPECT_TRUE(src.isPlaying()) << "a looping clip plays on past its length";
}

// The music is a loop of its own: not among the sounds played (a trace lists events, and music is none),
// started once for scenes that carry the same clip one after another, changed by another clip, stopped by
// none; its volume is the player's setting, clamped.
TEST_F(AudioTest, TheMusicLoopsApartFromTheSoundsAndPlaysOnAcrossScenesWithTheSameClip) {
    // The two clips have equal contents, 0.1 s of a constant value, so just their identity can
    // tell them apart. Both live on the stack, which is why the music is stopped before the test
    // returns.
    AudioClip title(std::vector<std::int16_t>(4410, 100), 44100, 1);
    AudioClip other(std::vector<std::int16_t>(4410, 100), 44100, 1);
    Music::Stop();
    // The count runs on through the whole program, so the steps compare the difference from here.
    const std::uint64_t starts = Music::startedCount();
    // One scene's life: a player appears, gets one frame to start and is destroyed. The checks
    // come after that, so the music must outlast the player that began it.
    auto scene = [&](AudioClip* clip, float loudness) {
        GameObject& go = host.world().CreateGameObject("Music");
        auto& player = go.AddComponent<MusicPlayer>();
        player.clip = Ref<AudioClip>(clip);
        player.loudness = loudness;
        host.Frame(1.0f / 60.0f); // the scene starts
        host.world().Destroy(go);
    };
    struct Step {
        const char* name;
        AudioClip* clip;
        float loudness;
        AudioClip* playing;
        std::uint64_t started; // since the test began
    };
    // Going from title to title adds no start, although the loudness changes. The silent scene
    // ends the loop, so the title's return counts as a third start.
    const Step steps[] = {
        {.name = "the title's loop", .clip = &title, .loudness = 0.35f, .playing = &title, .started = 1},
        {.name = "a level with the same loop",
         .clip = &title,
         .loudness = 0.5f,
         .playing = &title,
         .started = 1},
        {.name = "a scene with another", .clip = &other, .loudness = 0.35f, .playing = &other, .started = 2},
        {.name = "a scene silent of music",
         .clip = nullptr,
         .loudness = 0.35f,
         .playing = nullptr,
         .started = 2},
        {.name = "the title again", .clip = &title, .loudness = 0.35f, .playing = &title, .started = 3},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        scene(st.clip, st.loudness);
        EXPECT_EQ(Music::current(), st.playing);
        EXPECT_EQ(Music::startedCount() - starts, st.started);
        if (st.playing) {
            EXPECT_FLOAT_EQ(Music::loudness(), st.loudness);
        }
        EXPECT_TRUE(Audio::history().empty()) << "no sound was played";
    }
    Music::SetVolume(1.5f);
    EXPECT_FLOAT_EQ(Music::volume(), 1.0f);
    Music::SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(Music::volume(), 0.0f);
    Music::SetVolume(0.6f);
    EXPECT_FLOAT_EQ(Music::volume(), 0.6f);
    Music::Stop();
    EXPECT_EQ(Music::current(), nullptr);
    // The volume is shared by the whole program, so it goes back to full for the tests that
    // follow.
    Music::SetVolume(1.0f);
}

// On a device the music keeps its own channel: every effects channel can be taken by one-shots and the
// music still sounds.
TEST_F(AudioTest, OnTheDeviceTheMusicHasAChannelNoEffectTakes) {
    OpenDummyDevice();
    AudioClip loop(std::vector<std::int16_t>(44100, 100), 44100, 1);
    Music::Play(Ref<AudioClip>(&loop), 0.3f);
    EXPECT_EQ(Audio::deviceChannelsPlaying(), 1);
    AudioClip shot(std::vector<std::int16_t>(44100 * 5, 100), 44100, 1);
    AudioSource& source = MakeSource();
    // Four more one-shots than there are effects channels, each 5 s long, so the last four have to
    // take over a channel while the music is playing.
    for (int i = 0; i < Audio::k_channels + 4; ++i)
        source.PlayOneShot(Ref<AudioClip>(&shot));
    for (const PlayedSound& p : Audio::history())
        EXPECT_LT(p.channel, Audio::k_channels);
    EXPECT_EQ(Music::current(), &loop);
    Music::Stop();
}

} // namespace
} // namespace engine
