#pragma once
// The shipped playground (assets/scenes/playground.json) loaded by name into a headless host with the input
// and UI subsystems, at 60 frames per second, with handles on its player, its enemy and its flow objects.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Time.h"
#include "engine/ui/UISystem.h"
#include "framework/enemy/Enemy.h"
#include "framework/flow/Score.h"
#include "framework/player/Player.h"

namespace ORVANTE::Kestmoor::testing {

using engine::Vector3;

constexpr float k_dt = 1.0f / 60.0f;

class Playground : public ::testing::Test {
public:
    engine::Host host;
    engine::InputSystem input{host};
    engine::UISystem ui{host};
    Player* player = nullptr;
    Enemy* enemy = nullptr;
    Score* score = nullptr;

protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("playground", &error)) << error;
        player = host.world().FindObjectOfType<Player>();
        enemy = host.world().FindObjectOfType<Enemy>();
        score = host.world().FindObjectOfType<Score>();
        ASSERT_TRUE(player && enemy && score);
        host.Frame(k_dt);
    }
    void TearDown() override {
        engine::Input::ClearOverrides();
        engine::TimeControl::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            host.Frame(k_dt);
    }
    // Puts the player down at a point of the level, still.
    void Put(Vector3 at) {
        engine::Transform& t = player->transform();
        t.SetParent(nullptr);
        t.setPosition(at);
        player->velocity = Vector3::zero();
    }
    static void Stick(float h, float v) {
        engine::Input::SetAxisOverride("LeftThumbHorizontal", h);
        engine::Input::SetAxisOverride("LeftThumbVertical", v);
    }
};

} // namespace ORVANTE::Kestmoor::testing
