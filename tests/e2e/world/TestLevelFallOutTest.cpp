// Falling off the test level ends: a player who walks off the edge and then wanders about dies in the
// fall-out volume below the level and comes back at its start, again and again, instead of falling forever.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Time.h"
#include "engine/ui/UISystem.h"
#include "framework/flow/Score.h"
#include "framework/player/Player.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

constexpr float k_dt = 1.0f / 60.0f;

TEST(TestLevelFallOutTest, AWalkOffTheEdgeAndAWanderAfterItAlwaysComeBackToTheStart) {
    engine::Host host;
    engine::InputSystem input{host};
    engine::UISystem ui{host};
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("testlevel", &error)) << error;
    Player* player = host.world().FindObjectOfType<Player>();
    Score* score = host.world().FindObjectOfType<Score>();
    ASSERT_TRUE(player && score);
    int deaths = 0;
    player->OnDie.AddListener([&] { ++deaths; });
    std::mt19937 random(7); // a fixed wander: the same run every time
    std::uniform_real_distribution<float> axis(-1.0f, 1.0f);
    float lowest = 0.0f;
    int backAtStart = 0;
    bool wasDead = false;
    for (int frame = 0; frame < 3000; ++frame) {
        if (frame == 0) { // straight off the edge, clear of the level's blocks
            engine::Input::SetAxisOverride("LeftThumbHorizontal", 0.7f);
            engine::Input::SetAxisOverride("LeftThumbVertical", -0.7f);
        }
        if (frame >= 600 && frame % 90 == 0) {
            engine::Input::SetAxisOverride("LeftThumbHorizontal", axis(random));
            engine::Input::SetAxisOverride("LeftThumbVertical", axis(random));
        }
        host.Frame(k_dt);
        engine::Vector3 p = player->transform().position();
        lowest = std::min(lowest, p.y);
        bool dead = player->health()->isEmpty();
        if (wasDead && !dead) {
            backAtStart += engine::Vector3::Distance(p, {0, 1.02f, 0}) < 0.2f;
        }
        wasDead = dead;
    }
    engine::Input::ClearOverrides();
    engine::TimeControl::Reset();
    EXPECT_GE(deaths, 1);
    EXPECT_EQ(backAtStart, deaths); // every death ends at the start pose (no checkpoint in this level)
    // The volume lies 20 to 30 below the floor; the player falls on through it for the two seconds of the
    // respawn wait and fade, and no further.
    EXPECT_GT(lowest, -150.0f);
    EXPECT_EQ(score->lives(), std::max(0, 3 - deaths));
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
