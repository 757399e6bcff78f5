/*
 * Drives whole frames of a Host and compares the exact list of hooks its Recorder behaviours log,
 * so a change in hook order, in when a new behaviour starts or in when a destroyed one goes shows
 * as a differing line. Callbacks set on the recorders change the world in the middle of a frame
 * chosen by Time::frameCount(), which reads 1 in the first frame. The log is static, so each
 * frame's lines are cut out of it by clearing before and taking after. The fixed step test builds
 * a Host per case and checks step totals against integer arithmetic.
 */
#include "engine/runtime/Host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/Time.h"
#include "tests/engine/scene/Recorder.h"

namespace engine {
namespace {

using test::HookLog;
using test::MakeRecorder;
using test::Recorder;
using Lines = std::vector<std::string>;

class HostFrameTest : public ::testing::Test {
protected:
    // Lines left by an earlier test in this process would otherwise head the first list a test
    // takes.
    void SetUp() override { HookLog::lines.clear(); }
    // One frame, returning the hooks it ran.
    Lines RunFrame(float dt) {
        // Drops what building the recorders logged, so the result holds this frame alone.
        HookLog::lines.clear();
        host.Frame(dt);
        return HookLog::Take();
    }

    Host host;
    World& world = host.world();
};

TEST_F(HostFrameTest, HooksRunInFrameOrderAcrossBehavioursInCreationOrder) {
    Recorder& a = MakeRecorder(world, "A");
    Recorder& b = MakeRecorder(world, "B");
    // A routine started in Start logs nothing in frame 1; its first line comes in frame 2, between
    // the Updates and the LateUpdates.
    a.onStart = [&a] { a.StartRoutine(test::Ticker("A")); };
    b.onStart = [&b] { b.StartRoutine(test::Ticker("B")); };
    b.onUpdate = [&] {
        if (Time::frameCount() == 2) world.Destroy(a.gameObject());
    };
    EXPECT_EQ(HookLog::Take(), (Lines{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));

    // Two whole fixed steps per frame, so the steps repeat FixedUpdate across both behaviours.
    const float dt = 2 * Time::fixedDeltaTime();
    // Start runs once, before the first step, and the steps go round by round: A, B, A, B rather
    // than A, A, B, B.
    EXPECT_EQ(RunFrame(dt), (Lines{"A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.FixedUpdate",
                                   "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
    // A is destroyed during B's Update: it still takes part in the rest of the frame and goes at its end.
    EXPECT_EQ(RunFrame(dt), (Lines{"A.FixedUpdate", "B.FixedUpdate", "A.FixedUpdate", "B.FixedUpdate",
                                   "A.Update", "B.Update", "A.Routine", "B.Routine", "A.LateUpdate",
                                   "B.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
    EXPECT_EQ(RunFrame(dt),
              (Lines{"B.FixedUpdate", "B.FixedUpdate", "B.Update", "B.Routine", "B.LateUpdate"}));
}

TEST_F(HostFrameTest, ObjectMadeDuringUpdateWakesAtOnceAndStartsNextFrame) {
    Recorder& maker = MakeRecorder(world, "M");
    maker.onUpdate = [&] {
        if (Time::frameCount() == 1) MakeRecorder(world, "N");
    };
    const float dt = Time::fixedDeltaTime();
    HookLog::lines.clear();

    EXPECT_EQ(RunFrame(dt),
              (Lines{"M.Start", "M.FixedUpdate", "M.Update", "N.Awake", "N.OnEnable", "M.LateUpdate"}));
    // N was skipped by the LateUpdate of frame 1 for want of a Start; started now, before the
    // fixed step, it joins each phase after M.
    EXPECT_EQ(RunFrame(dt), (Lines{"N.Start", "M.FixedUpdate", "N.FixedUpdate", "M.Update", "N.Update",
                                   "M.LateUpdate", "N.LateUpdate"}));
}

TEST_F(HostFrameTest, DisabledBehaviourStartsOnlyOnTheFrameAfterItIsEnabled) {
    Recorder& enabler = MakeRecorder(world, "E");
    Recorder& late = MakeRecorder(world, "L");
    // MakeRecorder has already run L's Awake and OnEnable, so only its Start is still owed while
    // it is disabled.
    late.setEnabled(false);
    enabler.onUpdate = [&] {
        if (Time::frameCount() == 3) late.setEnabled(true);
    };
    const float dt = Time::fixedDeltaTime();
    HookLog::lines.clear();

    EXPECT_EQ(RunFrame(dt), (Lines{"E.Start", "E.FixedUpdate", "E.Update", "E.LateUpdate"}));
    EXPECT_EQ(RunFrame(dt), (Lines{"E.FixedUpdate", "E.Update", "E.LateUpdate"}));
    // Enabled in the middle of frame 3: OnEnable at once, but no Update or LateUpdate before it has started.
    EXPECT_EQ(RunFrame(dt), (Lines{"E.FixedUpdate", "E.Update", "L.OnEnable", "E.LateUpdate"}));
    EXPECT_EQ(RunFrame(dt), (Lines{"L.Start", "E.FixedUpdate", "L.FixedUpdate", "E.Update", "L.Update",
                                   "E.LateUpdate", "L.LateUpdate"}));
}

TEST_F(HostFrameTest, DestroyedObjectKeepsWorkingUntilTheEndOfItsFrame) {
    Recorder& killer = MakeRecorder(world, "K");
    Recorder& victim = MakeRecorder(world, "V");
    Recorder& victimChild = MakeRecorder(world, "VC", &victim.gameObject());
    // The Refs are taken before the destruction and turn false once their target is gone, where a
    // raw pointer would dangle.
    Ref<Recorder> victimRef = &victim;
    Ref<GameObject> victimObject = &victim.gameObject();
    Ref<Recorder> childRef = &victimChild;
    killer.onUpdate = [&] {
        if (Time::frameCount() == 2) world.Destroy(victim.gameObject());
    };
    bool aliveInLateUpdate = false;
    bool stillFoundInLateUpdate = false;
    killer.onLateUpdate = [&] {
        if (Time::frameCount() != 2) return;
        aliveInLateUpdate = victimRef && victimObject && childRef && victimRef->isActiveAndEnabled();
        stillFoundInLateUpdate = world.Find("V") == victimObject.get();
    };
    const float dt = Time::fixedDeltaTime();
    // Frame 1 gets the Start lines out of the way, so the list of frame 2 has none.
    host.Frame(dt);

    const Lines frame = RunFrame(dt);
    EXPECT_TRUE(aliveInLateUpdate);
    EXPECT_TRUE(stillFoundInLateUpdate);
    // Teardown goes phase by phase over the hierarchy: both OnDisables, then both OnDestroys, the
    // parent ahead of its child.
    EXPECT_EQ(frame, (Lines{"K.FixedUpdate", "V.FixedUpdate", "VC.FixedUpdate", "K.Update", "V.Update",
                            "VC.Update", "K.LateUpdate", "V.LateUpdate", "VC.LateUpdate", "V.OnDisable",
                            "VC.OnDisable", "V.OnDestroy", "VC.OnDestroy"}));
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(victimObject);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(RunFrame(dt), (Lines{"K.FixedUpdate", "K.Update", "K.LateUpdate"}));
}

TEST(HostFixedStepTest, StepsFollowScaledTimeExactlyEveryFrame) {
    struct Case {
        const char* name;
        float dt;
        float timeScale;
        // Whole steps after n frames are floor(n * stepsNum / stepsDen): the frame time in 0.02 s steps.
        std::uint64_t stepsNum;
        std::uint64_t stepsDen;
        int frames;
    };
    const Case cases[] = {
        {.name = "60 fps: five steps every six frames",
         .dt = 1.0f / 60.0f,
         .timeScale = 1.0f,
         .stepsNum = 5,
         .stepsDen = 6,
         .frames = 6000},
        {.name = "60 fps at half speed",
         .dt = 1.0f / 60.0f,
         .timeScale = 0.5f,
         .stepsNum = 5,
         .stepsDen = 12,
         .frames = 6000},
        {.name = "paused",
         .dt = 1.0f / 60.0f,
         .timeScale = 0.0f,
         .stepsNum = 0,
         .stepsDen = 1,
         .frames = 600},
        {.name = "20 fps: two and a half steps a frame",
         .dt = 0.05f,
         .timeScale = 1.0f,
         .stepsNum = 5,
         .stepsDen = 2,
         .frames = 1000},
        {.name = "one step a frame",
         .dt = 0.02f,
         .timeScale = 1.0f,
         .stepsNum = 1,
         .stepsDen = 1,
         .frames = 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h;
        Time::setTimeScale(c.timeScale);
        Recorder& r = MakeRecorder(h.world(), "R");
        std::uint64_t fixedUpdates = 0;
        std::vector<float> fixedDeltas;
        // No case expects a negative delta, so an Update that did not run fails the check, in the
        // paused case too.
        float updateDelta = -1.0f;
        r.onFixedUpdate = [&] {
            ++fixedUpdates;
            fixedDeltas.push_back(Time::deltaTime());
        };
        r.onUpdate = [&] { updateDelta = Time::deltaTime(); };

        for (int n = 1; n <= c.frames; ++n) {
            h.Frame(c.dt);
            // Multiplied before dividing: after 7 frames at 60 fps 7 * 5 / 6 gives 5, while 5 / 6
            // first would give 0.
            const std::uint64_t expected = std::uint64_t(n) * c.stepsNum / c.stepsDen;
            // ASSERT ends the test at the first wrong frame, so drift from adding rounded floats
            // is reported once with its frame number.
            ASSERT_EQ(h.fixedStepCount(), expected) << "after frame " << n;
            ASSERT_EQ(fixedUpdates, expected) << "after frame " << n;
            ASSERT_EQ(updateDelta, c.dt * c.timeScale) << "Update of frame " << n;
        }
        // Inside FixedUpdate deltaTime is the fixed step, unscaled even at half speed.
        for (float d : fixedDeltas)
            ASSERT_EQ(d, 0.02f);
        HookLog::lines.clear();
    }
}

} // namespace
} // namespace engine
