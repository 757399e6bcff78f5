// The player's settings beside the level number in the one settings file: changes keep the level number, a
// damaged file is set aside and the game starts with the default settings, a newer build's file is left
// untouched, and values a hand edit put out of range read as the nearest sensible one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/Music.h"
#include "engine/render/FrameStats.h"
#include "engine/runtime/Application.h"
#include "game/GameSettings.h"
#include "tests/game/GameWorld.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

class GameSettingsTest : public GameWorld {
protected:
    ~GameSettingsTest() override {
        engine::Application::setFullscreen(false);
        engine::FrameStats::setOverlayVisible(false);
        engine::Audio::SetMasterVolume(1.0f);
        engine::Music::SetVolume(1.0f);
    }
    static std::string File() { return engine::PlayerPrefs::filePath(); }
    static std::string Text() {
        std::ifstream in(File());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void Write(const std::string& text) {
        fs::create_directories(engine::PlayerPrefs::dataDirectory());
        std::ofstream(File()) << text;
        // Drop what is cached, as a new run of the game would.
        engine::PlayerPrefs::SetDataDirectory(engine::PlayerPrefs::dataDirectory());
    }
    static int AsideCopies() {
        int n = 0;
        for (const auto& e : fs::directory_iterator(engine::PlayerPrefs::dataDirectory()))
            n += e.path().filename().string().find(".damaged-") != std::string::npos;
        return n;
    }
};

TEST_F(GameSettingsTest, SettingsAreStoredBesideTheLevelNumberAndAppliedToTheEngine) {
    // The level number goes in first, so the later checks on it show that storing settings doesn't
    // overwrite it.
    SetStored(6);
    StoreVolume(30);
    StoreFlag(k_muteKey, false);
    StoreFlag(k_fullscreenKey, true);
    StoreFlag(k_frameTimesKey, true);
    engine::PlayerPrefs::SetDataDirectory(engine::PlayerPrefs::dataDirectory()); // a restart
    EXPECT_EQ(Stored(), 6);
    EXPECT_EQ(StoredVolume(), 30);
    ApplySettings();
    // The stored volume is a percentage: 30 becomes 0.3.
    EXPECT_FLOAT_EQ(engine::Audio::masterVolume(), 0.3f);
    EXPECT_TRUE(engine::Application::fullscreen());
    EXPECT_TRUE(engine::FrameStats::overlayVisible());
    StoreFlag(k_muteKey, true);
    ApplySettings();
    EXPECT_EQ(engine::Audio::masterVolume(), 0.0f) << "muted, whatever the volume";
    EXPECT_EQ(StoredVolume(), 30) << "the volume waits for the sound to come back";
    EXPECT_EQ(Stored(), 6);
}

TEST_F(GameSettingsTest, StoredValuesReadForgivingly) {
    struct Case {
        const char* name;
        const char* ints;
        int volume;
        bool mute;
    };
    const Case cases[] = {
        {.name = "nothing stored: the defaults", .ints = "{}", .volume = k_defaultVolume, .mute = false},
        {.name = "a volume above 100", .ints = R"({"Master Volume": 500})", .volume = 100, .mute = false},
        {.name = "a negative volume", .ints = R"({"Master Volume": -5})", .volume = 0, .mute = false},
        {.name = "any non-zero flag is on",
         .ints = R"({"Mute": 7})",
         .volume = k_defaultVolume,
         .mute = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(std::string(R"({"version": 1, "ints": )") + c.ints + "}");
        EXPECT_EQ(StoredVolume(), c.volume);
        EXPECT_EQ(StoredMute(), c.mute);
    }
    StoreVolume(250);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(k_volumeKey), 100) << "a volume is stored clamped";
}

TEST_F(GameSettingsTest, ADamagedFileIsSetAsideAndTheGameStartsWithDefaults) {
    Write(R"({"version": 1, "ints": {"Level No.": 4, "Master Volume": 20)"); // cut off mid-write
    // The text still shows 20, but without its closing braces it isn't valid JSON, so none of its
    // values count.
    EXPECT_EQ(StoredVolume(), k_defaultVolume);
    EXPECT_FALSE(StoredMute());
    EXPECT_EQ(AsideCopies(), 1) << "the damaged file is kept, with its level number, beside the new one";
    StoreVolume(40);
    EXPECT_EQ(AsideCopies(), 1);
    // With the cache dropped, the 40 below can only come from the new file.
    engine::PlayerPrefs::SetDataDirectory(engine::PlayerPrefs::dataDirectory());
    EXPECT_EQ(StoredVolume(), 40);
}

TEST_F(GameSettingsTest, ANewerBuildsFileIsLeftUntouchedByAChange) {
    const std::string newer = R"({"version": 99, "ints": {"Level No.": 5, "Master Volume": 30}})";
    Write(newer);
    StoreVolume(60);
    StoreFlag(k_muteKey, true);
    // The file still says 30, so the 60 comes from memory.
    EXPECT_EQ(StoredVolume(), 60) << "the change holds for this session";
    // Compares the whole text, so the version and the level number must survive as well.
    EXPECT_EQ(Text(), newer);
    EXPECT_EQ(AsideCopies(), 0);
}

// The music's volume came later than the settings file: a file written before it loads with everything it
// holds, and the music at its default; a change is stored (clamped) beside the rest and applied.
TEST_F(GameSettingsTest, AFileFromBeforeTheMusicVolumeLoadsWithTheMusicAtItsDefault) {
    Write(R"({"version": 1, "ints": {"Level No.": 3, "Master Volume": 50, "Mute": 0}})");
    EXPECT_EQ(Stored(), 3);
    EXPECT_EQ(StoredVolume(), 50);
    EXPECT_EQ(StoredMusicVolume(), k_defaultMusicVolume);
    ApplySettings();
    EXPECT_FLOAT_EQ(engine::Music::volume(), float(k_defaultMusicVolume) / 100.0f);
    EXPECT_FLOAT_EQ(engine::Audio::masterVolume(), 0.5f);
    EXPECT_EQ(AsideCopies(), 0) << "nothing damaged about it";

    StoreMusicVolume(30);
    ApplySettings();
    EXPECT_FLOAT_EQ(engine::Music::volume(), 0.3f);
    engine::PlayerPrefs::SetDataDirectory(engine::PlayerPrefs::dataDirectory()); // a restart
    EXPECT_EQ(StoredMusicVolume(), 30);
    EXPECT_EQ(Stored(), 3);
    EXPECT_EQ(StoredVolume(), 50);
    StoreMusicVolume(250);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(k_musicVolumeKey), 100) << "stored clamped";
    Write(R"({"version": 1, "ints": {"Music Volume": -20}})");
    EXPECT_EQ(StoredMusicVolume(), 0) << "a hand edit below 0 reads as silent";
}

} // namespace
} // namespace game::testing
