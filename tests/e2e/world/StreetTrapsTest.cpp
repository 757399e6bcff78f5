// Every row of the shipped street's trap table can be passed by a player who reads it, without a scratch:
// each case puts one trap of the row alone on the street (the built track cleared away), the player ten
// units before it running toward the goal, and plays it the way the trap asks (a jump at the right spot,
// a crawl, a change of lane, a wait for the raft). The run must come out beyond the trap, on the street,
// with its health whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Random.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "framework/enemy/Enemy.h"
#include "framework/flow/Score.h"
#include "framework/player/Player.h"
#include "framework/player/PlayerStateManager.h"
#include "framework/player/states/PoleClimbingPlayerState.h"
#include "framework/player/states/SwimPlayerState.h"
#include "game/EnemyRobot.h"
#include "game/LevelManger.h"
#include "tests/e2e/world/StreetWorld.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

using engine::Input;
using engine::Vector3;
constexpr float k_dt = 1.0f / 60.0f;
constexpr float k_trapZ = 0.0f;         // where the one trap stands (slot 0)
constexpr std::uint64_t k_drawSeed = 6; // the level's own draw: trench, barrier, burger, water, trench

class StreetTrapsTest : public StreetWorld {};

struct Play {
    Player& player;
    engine::World& world;
    float x() const { return player.transform().position().x; }
    float z() const { return player.transform().position().z; }
    // The stick toward +z (the goal), steering toward a lane.
    void Run(float toX = 0.0f) const {
        float h = toX - x();
        Input::SetAxisOverride("LeftThumbHorizontal", h > 0.2f ? 1.0f : h < -0.2f ? -1.0f : 0.0f);
        Input::SetAxisOverride("LeftThumbVertical", 1.0f);
    }
    void Stop() const {
        Input::SetAxisOverride("LeftThumbHorizontal", 0.0f);
        Input::SetAxisOverride("LeftThumbVertical", 0.0f);
    }
    void Jump(bool held) const { Input::SetButtonOverride("A", held); }
    void Crouch(bool held) const { Input::SetAxisOverride("LeftTrigger", held ? 1.0f : 0.0f); }
    float Raft() const {
        engine::GameObject* raft = world.Find("Raft");
        return raft ? raft->transform().position().z : 1e9f;
    }
    // The x of the first object of that name (the robot, a drone, the thug); far away when there is none.
    float X(const char* name) const {
        engine::GameObject* go = world.Find(name);
        return go ? go->transform().position().x : 1e9f;
    }
};

// Waits short of the trap until 'ready' says the way is clear, then runs the lane at 'laneX'.
std::function<void(const Play&, int)> WaitThenRun(float laneX, std::function<bool(const Play&)> ready) {
    return [laneX, ready, go = false](const Play& p, int) mutable {
        if (!go && p.z() > k_trapZ - 7.0f) go = ready(p);
        if (!go && p.z() > k_trapZ - 7.0f)
            p.Stop();
        else
            p.Run(laneX);
    };
}

// A jump held for a quarter of a second once the player is past 'from'.
std::function<void(const Play&, int)> JumpAt(float from) {
    return [from, at = -1](const Play& p, int frame) mutable {
        p.Run();
        if (at < 0 && p.z() > from) at = frame;
        p.Jump(at >= 0 && frame - at < 15);
    };
}

TEST_F(StreetTrapsTest, EveryRowCanBePassedByPlayingIt) {
    struct Case {
        const char* name;
        int row;
        std::function<void(const Play&, int)> play;
        float scale;        // the player's size after it (food changes it)
        bool swims = false; // the way over is a swim: the player must be seen swimming
    };
    const Case cases[] = {
        {.name = "cones: jump them", .row = 0, .play = JumpAt(k_trapZ - 2.6f), .scale = 1.0f},
        {.name = "roadworks board: crawl under it",
         .row = 1,
         .play =
             [](const Play& p, int) {
                 p.Run();
                 p.Crouch(p.z() > k_trapZ - 3.0f && p.z() < k_trapZ + 1.0f);
             },
         .scale = 1.0f},
        {.name = "roadworks board: a well-timed jump clears it (the way on a phone)",
         .row = 1,
         .play = JumpAt(k_trapZ - 2.8f),
         .scale = 1.0f},
        {.name = "trench: the spring throws the player over",
         .row = 2,
         .play = [](const Play& p, int) { p.Run(); },
         .scale = 1.0f},
        {.name = "wall from the left: the right lane",
         .row = 3,
         .play = [](const Play& p, int) { p.Run(4.0f); },
         .scale = 1.0f},
        {.name = "wall from the right: the left lane",
         .row = 4,
         .play = [](const Play& p, int) { p.Run(-4.0f); },
         .scale = 1.0f},
        {.name = "burger cart: a burger on the way",
         .row = 5,
         .play = [](const Play& p, int) { p.Run(4.2f); },
         .scale = 1.2f},
        {.name = "pepper cart: a pepper on the way",
         .row = 6,
         .play = [](const Play& p, int) { p.Run(-4.2f); },
         .scale = 0.8f},
        {.name = "canal: wait for the raft, ride it, step off",
         .row = 7,
         .play =
             [stage = 0](const Play& p, int) mutable {
                 // To the bank; onto the raft once it waits there; off once it waits at the far bank.
                 if (stage == 0 && p.z() > k_trapZ - 5.2f) stage = 1;
                 if (stage == 1 && std::abs(p.Raft() - (k_trapZ - 2.0f)) < 0.01f) stage = 2;
                 if (stage == 2 && p.z() > k_trapZ - 1.8f) stage = 3;
                 if (stage == 3 && std::abs(p.Raft() - (k_trapZ + 2.0f)) < 0.01f) stage = 4;
                 if (stage == 1 || stage == 3)
                     p.Stop();
                 else
                     p.Run();
             },
         .scale = 1.0f},
        {.name = "spike strip: jump it", .row = 8, .play = JumpAt(k_trapZ - 3.0f), .scale = 1.0f},
        {.name = "barrier: jump it", .row = 9, .play = JumpAt(k_trapZ - 2.2f), .scale = 1.0f},
        {.name = "bonus spring and coins",
         .row = 10,
         .play = [](const Play& p, int) { p.Run(); },
         .scale = 1.0f},
        {.name = "police car: pass on the right while the robot walks the left side",
         .row = 11,
         .play = WaitThenRun(5.6f, [](const Play& p) { return p.X("Police") < -2.0f; }),
         .scale = 1.0f},
        {.name = "drones: run the right lane once they have flown to the left",
         .row = 12,
         .play = WaitThenRun(5.6f, [](const Play& p) { return p.X("Drone") < -3.0f; }),
         .scale = 1.0f},
        {.name = "thug: pass on the right while he walks the left side",
         .row = 13,
         .play = WaitThenRun(5.6f, [](const Play& p) { return p.X("Enemy") < -3.5f; }),
         .scale = 1.0f},
        {.name = "scaffold: the updraft carries the player over, a burger on the way",
         .row = 14,
         .play = [](const Play& p, int) { p.Run(0.0f); },
         .scale = 1.2f},
        {.name = "high wall: jump onto the pole, climb it, circle to the wall's side and leap off over",
         .row = 15,
         .play =
             [stage = 0, at = 0](const Play& p, int frame) mutable {
                 const float poleZ = k_trapZ - 0.6f;
                 bool onPole = p.player.states()->IsCurrentOfType<PoleClimbingPlayerState>();
                 if (stage == 0 && p.z() > poleZ - 3.2f) stage = 1, at = frame;         // jump at it
                 if (stage == 1 && onPole) stage = 2;                                   // climb
                 if (stage == 2 && p.player.transform().position().y > 7.0f) stage = 3; // circle round
                 if (stage == 3 && p.z() > poleZ + 0.4f && std::abs(p.x()) < 0.15f) stage = 4, at = frame;
                 p.Jump((stage == 1 && frame - at < 15) || (stage == 4 && frame - at < 10));
                 Input::SetAxisOverride("LeftThumbHorizontal", stage == 3 ? 1.0f : 0.0f);
                 Input::SetAxisOverride("LeftThumbVertical", 1.0f); // toward the goal, up the pole
             },
         .scale = 1.0f},
        {.name = "flooded road: jump the near wall, swim across, jump out over the far wall",
         .row = 16,
         .play =
             [at = -1](const Play& p, int frame) mutable {
                 // The near wall's face is 3.25 units before the slot, the far one 2.75 past it. At the far
                 // wall the player presses jump again and again: a swimmer jumps only from the surface.
                 p.Run();
                 bool swimming = p.player.states()->IsCurrentOfType<SwimPlayerState>();
                 if (at < 0 && p.z() > k_trapZ - 5.5f) at = frame;
                 bool out = swimming && p.z() > k_trapZ + 1.5f && (frame / 6) % 2 == 0;
                 p.Jump((at >= 0 && frame - at < 15) || out);
             },
         .scale = 1.0f,
         .swims = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input::ClearOverrides();
        std::string error;
        // A draw without a thug: one steps off his trap's root onto the street as the level starts, and
        // would walk on into the trap under test.
        engine::Random::InitState(k_drawSeed);
        LevelManger::lastRandomNumber = 0;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("street", &error)) << error;
        host.Frame(k_dt);
        engine::World& world = host.world();
        LevelManger* level = world.FindObjectOfType<LevelManger>();
        Player* player = world.FindObjectOfType<Player>();
        ASSERT_TRUE(level && player);
        ASSERT_LT(std::size_t(c.row), level->TrapElement.size());
        // The level's own traps go (their clones' roots, with all they hold).
        auto drawn = [](const engine::GameObject& go) {
            return (!go.transform().parent() && go.name.ends_with("(Clone)")) || go.GetComponent<Enemy>();
        };
        for (std::size_t i = 0; i < world.objectCount(); ++i)
            if (drawn(world.objectAt(i))) world.Destroy(world.objectAt(i));
        host.Frame(k_dt); // gone at the end of the frame
        for (std::size_t i = 0; i < world.objectCount(); ++i)
            ASSERT_FALSE(drawn(world.objectAt(i)))
                << world.objectAt(i).name << " of the level's own traps is left";
        const Trap& row = level->TrapElement[std::size_t(c.row)];
        ASSERT_TRUE(row.Template);
        world.Instantiate(*row.Template, row.PostionOffset + Vector3{0, 0, k_trapZ},
                          engine::Quaternion::Euler(row.RotationOffset));
        player->transform().setPosition({0.0f, 1.02f, k_trapZ - 10.0f});
        player->SetRespawn({0.0f, 1.02f, k_trapZ - 10.0f}, engine::Quaternion::identity());
        host.Frame(k_dt);

        Play p{*player, world};
        int frame = 0;
        bool swam = false;
        for (; frame < 900 && p.z() < k_trapZ + 7.0f; ++frame) {
            c.play(p, frame);
            host.Frame(k_dt);
            swam = swam || player->states()->IsCurrentOfType<SwimPlayerState>();
            ASSERT_EQ(player->health()->current(), 3) << "hurt at frame " << frame << ", z " << p.z();
            ASSERT_TRUE(player->enabled())
                << "caught at frame " << frame << ", x " << p.x() << ", z " << p.z();
            const EnemyRobot* robot = world.FindObjectOfType<EnemyRobot>();
            ASSERT_FALSE(robot && robot->angry)
                << "seen at frame " << frame << ", x " << p.x() << ", z " << p.z();
        }
        EXPECT_GE(p.z(), k_trapZ + 7.0f) << "stuck at x " << p.x() << ", z " << p.z();
        EXPECT_GT(player->transform().position().y, 0.5f); // on the street, not under it
        EXPECT_NEAR(player->transform().GetChild(0)->localScale().x, c.scale, 1e-4f);
        EXPECT_TRUE(player->enabled()) << "caught by the police";
        EXPECT_EQ(swam, c.swims) << "swimming seen";
        if (c.row == 10) {
            Score* score = world.FindObjectOfType<Score>();
            ASSERT_NE(score, nullptr);
            EXPECT_GT(score->coins(), 0);
        }
    }
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
