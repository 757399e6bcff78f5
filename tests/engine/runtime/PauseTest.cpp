// The world's pause: while it holds, only the menus' layer (behaviours marked updateWhenPaused) takes part
// in frames; scaled time, fixed steps and routines wait; a request made during a frame takes effect at its
// end; a scene unload ends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/runtime/Host.h"
#include "engine/scene/Time.h"
#include "tests/engine/scene/Recorder.h"

namespace engine {
namespace {

using test::HookLog;
using test::MakeRecorder;
using test::Recorder;
using Lines = std::vector<std::string>;

constexpr float k_dt = 1.0f / 60.0f;

class PauseTest : public ::testing::Test {
protected:
    void SetUp() override { HookLog::lines.clear(); }
    // Clears the log first, so lines logged between frames, for instance while a recorder is made,
    // do not count as part of this frame.
    Lines RunFrame() {
        HookLog::lines.clear();
        host.Frame(k_dt);
        return HookLog::Take();
    }

    Host host;
    // Must stay below host: members are initialized in the order they are declared, and this one
    // calls into host.
    World& world = host.world();
};

TEST_F(PauseTest, OnlyTheMenusLayerRunsWhilePausedAndTheLevelGoesOnWhereItStopped) {
    Recorder& level = MakeRecorder(world, "Level");
    Recorder& menu = MakeRecorder(world, "Menu");
    menu.updateWhenPaused = true;
    // Started from onStart, so the routine is already under way when the pause is requested and
    // has something to resume.
    level.onStart = [&level] { level.StartRoutine(test::Ticker("Level")); };
    RunFrame();
    RunFrame();
    std::uint64_t steps = host.fixedStepCount();
    float time = Time::time();

    // The next RunFrame still runs unpaused and applies the request at its end, so it adds one
    // more k_dt to the clock.
    world.RequestPause(true);
    EXPECT_FALSE(world.paused()) << "a request waits for the end of the frame";
    EXPECT_TRUE(world.pausedNextFrame());
    RunFrame();
    EXPECT_TRUE(world.paused());
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        Lines frame = RunFrame();
        // The whole list is compared, so a line of any kind from Level, its routine included,
        // would fail.
        EXPECT_EQ(frame, (Lines{"Menu.Update", "Menu.LateUpdate"}));
        EXPECT_EQ(Time::deltaTime(), 0.0f);
        EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), k_dt) << "the menus' clock";
    }
    EXPECT_EQ(Time::time(), time + float(k_dt)) << "only the frame the pause was asked in advanced the clock";
    // The last unpaused frame may or may not have held a fixed step, hence room for one. The count
    // taken next is the baseline for the resumed world.
    EXPECT_LE(host.fixedStepCount(), steps + 1);
    std::uint64_t pausedSteps = host.fixedStepCount();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "the game's own time scale is left alone";

    world.RequestPause(false);
    Lines last = RunFrame();
    EXPECT_EQ(last, (Lines{"Menu.Update", "Menu.LateUpdate"})) << "the frame that resumes is still paused";
    Lines again = RunFrame();
    EXPECT_NE(std::find(again.begin(), again.end(), "Level.Update"), again.end());
    EXPECT_NE(std::find(again.begin(), again.end(), "Level.Routine"), again.end());
    EXPECT_GT(Time::time(), time + float(k_dt));
    // One frame may be too short to hold a fixed step, so another runs before the counts are
    // compared.
    RunFrame();
    EXPECT_GT(host.fixedStepCount(), pausedSteps);
}

TEST_F(PauseTest, ABehaviourMadeDuringThePauseStartsWhenItEnds) {
    world.RequestPause(true);
    RunFrame();
    // Not marked updateWhenPaused, so its Start is put off while Menu, made in the same pause,
    // starts at once.
    MakeRecorder(world, "Late");
    Recorder& menu = MakeRecorder(world, "Menu");
    menu.updateWhenPaused = true;
    Lines paused = RunFrame();
    EXPECT_EQ(paused, (Lines{"Menu.Start", "Menu.Update", "Menu.LateUpdate"}));
    world.RequestPause(false);
    // Still a paused frame: it only applies the request, so Late can start in the next one at the
    // earliest.
    RunFrame();
    Lines resumed = RunFrame();
    ASSERT_FALSE(resumed.empty());
    EXPECT_EQ(resumed.front(), "Late.Start");
}

TEST_F(PauseTest, ASceneUnloadEndsThePause) {
    world.RequestPause(true);
    RunFrame();
    ASSERT_TRUE(world.paused());
    world.UnloadSceneObjects();
    EXPECT_FALSE(world.paused());
    // No frame runs between the request and the unload, so this covers a pause that is asked for
    // but not yet in force.
    world.RequestPause(true);
    world.UnloadSceneObjects();
    EXPECT_FALSE(world.pausedNextFrame()) << "a request from the old scene dies with it";
}

} // namespace
} // namespace engine
