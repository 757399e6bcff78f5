#pragma once
// A headless host for the game layer's tests: fixed frames, a recording ad provider, the settings file in a
// fresh folder of its own, the run-wide state (the builder's last pick, the live ad facade, the clocks, the
// random seed) as at the start of a run, and the test assets (tests/data/game: a small build list, level
// scenes and stand-in trap prefabs of plain objects) when a test loads scene files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ads/RecordingAdProvider.h"
#include "engine/data/Assets.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Debug.h"
#include "engine/scene/Random.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "game/EasyAds.h"
#include "game/LevelManger.h"
#include "game/LevelNo.h"

namespace game::testing {

constexpr float k_dt = 1.0f / 60.0f;
inline const std::string k_gameAssets = KESTMOOR_TEST_DATA_DIR "/game";

class GameWorld : public ::testing::Test {
protected:
    GameWorld() {
        char pattern[] = "/tmp/kestmoor-game-XXXXXX";
        if (mkdtemp(pattern)) m_dataDir = pattern;
        engine::PlayerPrefs::SetDataDirectory(m_dataDir);
        engine::TimeControl::Reset();
        engine::Random::InitState(7);
        LevelManger::lastRandomNumber = 0;
        EasyAds::instance = nullptr;
        engine::Debug::SetEchoToStderr(false);
        engine::Debug::ClearFrameLines();
    }
    ~GameWorld() override {
        engine::Assets::SetRoot(KESTMOOR_ASSETS_DIR);
        engine::Assets::Clear();
        engine::Debug::SetEchoToStderr(true);
        engine::PlayerPrefs::SetDataDirectory("");
        std::error_code ec;
        std::filesystem::remove_all(m_dataDir, ec);
        engine::TimeControl::Reset();
    }

    static void SetStored(int levelsWon) { engine::PlayerPrefs::SetInt(k_levelNoKey, levelsWon); }
    static int Stored() { return engine::PlayerPrefs::GetInt(k_levelNoKey, 0); }

    void Frame() { host.Frame(k_dt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }

    // Reads assets from tests/data/game and loads one of its scenes now; false with the loader's message.
    bool LoadTestScene(const std::string& name, std::string* error) {
        engine::Assets::SetRoot(k_gameAssets);
        engine::Assets::Clear();
        if (!engine::SceneManager::LoadBuildList(error)) return false;
        return engine::SceneManager::LoadSceneNow(name, error);
    }

    // Objects of the running world whose name is "<name>(Clone)" for one of the given template names, in
    // creation order (the builder creates slot 0 first).
    std::vector<engine::GameObject*> Clones() const {
        std::vector<engine::GameObject*> out;
        const engine::World& w = const_cast<engine::Host&>(host).world();
        for (std::size_t i = 0; i < w.objectCount(); ++i) {
            engine::GameObject& go = w.objectAt(i);
            if (!go.isDestroying() && go.name.size() > 7 && go.name.ends_with("(Clone)")) out.push_back(&go);
        }
        return out;
    }
    // The template name a clone came from.
    static std::string RowName(const engine::GameObject& clone) {
        return clone.name.substr(0, clone.name.size() - 7);
    }

    engine::Host host;
    engine::RecordingAdProvider ads;

private:
    std::string m_dataDir;
};

} // namespace game::testing
