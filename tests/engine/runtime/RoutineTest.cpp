/*
 * Checks when routines started on a behaviour run, wait, nest and stop, by driving a Host frame by
 * frame and reading what was logged. The coroutines at the top write marks to HookLog, the static
 * log that the Recorder hooks also write to, so one list shows routine steps in order among Start,
 * Update and LateUpdate. Tests about waiting compare frame numbers instead, and the tests about
 * stopping count log lines and ask the world how many routines are left. Because the log is
 * shared, it has to be cleared or taken before the part under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/Host.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Time.h"
#include "tests/engine/scene/Recorder.h"

namespace engine {
namespace {

using test::HookLog;
using test::MakeRecorder;
using test::Recorder;
using Lines = std::vector<std::string>;

// The name is needed again after the suspension, so it is taken by value and lives in the
// coroutine frame.
Routine TwoSteps(std::string who) {
    HookLog::Add(who + ".step1");
    co_await NextFrame();
    HookLog::Add(who + ".step2");
}

// The pointer is written after the wait, so its target must outlive the routine. Callers start it
// at 0, which can stand for "not resumed yet" because the first frame is number 1.
Routine WaitThenMark(float seconds, std::uint64_t* resumedFrame) {
    co_await WaitForSeconds(seconds);
    *resumedFrame = Time::frameCount();
}

Routine Inner() {
    HookLog::Add("inner.begin");
    co_await NextFrame();
    HookLog::Add("inner.end");
}

// Awaiting Inner suspends this routine until Inner has finished, and the awaits inside Inner count
// as part of that wait.
Routine Outer() {
    HookLog::Add("outer.begin");
    co_await Inner();
    HookLog::Add("outer.resumed");
    co_await NextFrame();
    HookLog::Add("outer.end");
}

// Takes a pointer to the handle because the first step runs before StartRoutine has returned one.
// The pointer is read after the first NextFrame, when the caller has stored the handle.
Routine StopsItself(Behaviour& owner, const RoutineHandle* self) {
    HookLog::Add("self.first");
    co_await NextFrame();
    HookLog::Add("self.second");
    // This stops the routine that is executing. The body still runs on to the next co_await, and
    // that is where it is left for good.
    owner.StopRoutine(*self);
    co_await NextFrame();
    HookLog::Add("self.never");
}

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override { HookLog::lines.clear(); }
    Lines RunFrame(float dt = 0.01f) {
        // Drops lines logged between frames, such as a first step run by StartRoutine, so the
        // result holds this frame alone.
        HookLog::lines.clear();
        host.Frame(dt);
        return HookLog::Take();
    }
    std::size_t Count(const Lines& lines, const std::string& line) {
        return std::size_t(std::count(lines.begin(), lines.end(), line));
    }

    Host host;
    // Bound from host, so it must stay declared after it: members are initialised in declaration
    // order.
    World& world = host.world();
};

TEST_F(RoutineTest, FirstStepRunsInsideStartRoutine) {
    Recorder& r = MakeRecorder(world, "R");
    HookLog::lines.clear();
    HookLog::Add("before");
    r.StartRoutine(TwoSteps("r"));
    HookLog::Add("after");
    EXPECT_EQ(HookLog::Take(), (Lines{"before", "r.step1", "after"}));
}

TEST_F(RoutineTest, NextFrameResumesBetweenUpdateAndLateUpdateOfTheNextFrame) {
    Recorder& r = MakeRecorder(world, "R");
    r.onUpdate = [&r] {
        // The frame test makes this a single start. Without it, Update would start another routine
        // in each frame.
        if (Time::frameCount() == 1) r.StartRoutine(TwoSteps("r"));
    };
    // 0.01 s frames: the first has no fixed step, the second has one.
    EXPECT_EQ(RunFrame(), (Lines{"R.Start", "R.Update", "r.step1", "R.LateUpdate"}));
    EXPECT_EQ(RunFrame(), (Lines{"R.FixedUpdate", "R.Update", "r.step2", "R.LateUpdate"}));
    EXPECT_EQ(RunFrame(), (Lines{"R.Update", "R.LateUpdate"}));
}

TEST_F(RoutineTest, WaitForSecondsCountsScaledTime) {
    struct Case {
        const char* name;
        // With dt 0.25 and scale 0.5 a frame adds 0.125 s, so a 1 s wait takes 8 frames: started
        // in frame 1, resumed in frame 9.
        float dt;
        float timeScale;
        float seconds;
        std::uint64_t framesAfterStart; // seconds / (dt * timeScale), all exact in binary
    };
    const Case cases[] = {
        {.name = "real time", .dt = 0.25f, .timeScale = 1.0f, .seconds = 0.5f, .framesAfterStart = 2},
        {.name = "half speed: 1 s takes 2 s of frames",
         .dt = 0.25f,
         .timeScale = 0.5f,
         .seconds = 1.0f,
         .framesAfterStart = 8},
        {.name = "half speed at 60 fps",
         .dt = 1.0f / 60.0f,
         .timeScale = 0.5f,
         .seconds = 1.0f,
         .framesAfterStart = 120},
        {.name = "a zero wait still gives up the frame",
         .dt = 0.25f,
         .timeScale = 1.0f,
         .seconds = 0.0f,
         .framesAfterStart = 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h;
        Time::setTimeScale(c.timeScale);
        Recorder& r = MakeRecorder(h.world(), "R");
        std::uint64_t startFrame = 0;
        std::uint64_t resumedFrame = 0;
        // Started from Start, so the wait begins inside frame 1, ahead of that frame's routine
        // step. The frame it starts in does not count towards the wait.
        r.onStart = [&] {
            startFrame = Time::frameCount();
            r.StartRoutine(WaitThenMark(c.seconds, &resumedFrame));
        };
        // The limit keeps a wait that never ends from hanging the test; resumedFrame then stays 0
        // and the check below fails. The longest case needs 121 frames.
        for (int i = 0; i < 400 && resumedFrame == 0; ++i)
            h.Frame(c.dt);
        ASSERT_EQ(startFrame, 1u);
        EXPECT_EQ(resumedFrame, startFrame + c.framesAfterStart);
    }
    HookLog::lines.clear();
}

// Frames 1 to 100 are counted but add no scaled time. Frame 101 brings the wait to 0.25 s and
// frame 102 to the full 0.5 s, hence 102.
TEST_F(RoutineTest, PausedTimeHoldsAWaitUntilTimeRunsAgain) {
    Recorder& r = MakeRecorder(world, "R");
    std::uint64_t resumedFrame = 0;
    r.StartRoutine(WaitThenMark(0.5f, &resumedFrame));
    Time::setTimeScale(0.0f);
    for (int i = 0; i < 100; ++i)
        host.Frame(0.25f);
    EXPECT_EQ(resumedFrame, 0u);

    Time::setTimeScale(1.0f);
    host.Frame(0.25f);
    EXPECT_EQ(resumedFrame, 0u);
    host.Frame(0.25f);
    EXPECT_EQ(resumedFrame, 102u);
}

// Inner starts at once inside StartRoutine, and when it ends Outer goes on in the same routine
// step, with no frame lost between them. Outer's own NextFrame then moves its end to the second
// frame.
TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    Recorder& r = MakeRecorder(world, "R");
    r.StartRoutine(Outer());
    EXPECT_EQ(HookLog::Take(), (Lines{"R.Awake", "R.OnEnable", "outer.begin", "inner.begin"}));
    EXPECT_EQ(RunFrame(), (Lines{"R.Start", "R.Update", "inner.end", "outer.resumed", "R.LateUpdate"}));
    EXPECT_EQ(RunFrame(), (Lines{"R.FixedUpdate", "R.Update", "outer.end", "R.LateUpdate"}));
    EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, RoutineStopsWithItsBehaviourOrObjectButNotWhenOnlyDisabled) {
    struct Scene {
        GameObject& parent;
        GameObject& child;
        Recorder& owner;
        RoutineHandle handle;
    };
    struct Case {
        const char* name;
        // A plain function pointer takes lambdas without captures, so whatever an action needs has
        // to come through Scene.
        void (*act)(Scene&);
        std::size_t ticksAfter; // in the four frames after the action
    };
    const Case cases[] = {
        {.name = "StopAllRoutines", .act = [](Scene& s) { s.owner.StopAllRoutines(); }, .ticksAfter = 0},
        {.name = "StopRoutine", .act = [](Scene& s) { s.owner.StopRoutine(s.handle); }, .ticksAfter = 0},
        // Switched back on at once: a stopped routine must not come back as if it had been paused.
        {.name = "object deactivated, then reactivated",
         .act =
             [](Scene& s) {
                 s.child.SetActive(false);
                 s.child.SetActive(true);
             },
         .ticksAfter = 0},
        {.name = "parent deactivated, then reactivated",
         .act =
             [](Scene& s) {
                 s.parent.SetActive(false);
                 s.parent.SetActive(true);
             },
         .ticksAfter = 0},
        // Destroy waits for the end of the frame, so the routine still runs in that frame.
        {.name = "object destroyed",
         .act = [](Scene& s) { s.child.world().Destroy(s.child); },
         .ticksAfter = 1},
        {.name = "behaviour destroyed",
         .act = [](Scene& s) { s.child.world().Destroy(s.owner); },
         .ticksAfter = 1},
        {.name = "behaviour disabled", .act = [](Scene& s) { s.owner.setEnabled(false); }, .ticksAfter = 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h;
        GameObject& parent = h.world().CreateGameObject("P");
        Recorder& owner = MakeRecorder(h.world(), "C", &parent);
        // The handle starts empty and is filled in on the next line, before any action can use it.
        Scene s{parent, owner.gameObject(), owner, {}};
        s.handle = owner.StartRoutine(test::Ticker("t"));
        // Two frames put the ticker in mid-run before the action. Their ticks are then cleared, so
        // the count covers the four later frames.
        h.Frame(0.01f);
        h.Frame(0.01f);
        HookLog::lines.clear();

        c.act(s);
        for (int i = 0; i < 4; ++i)
            h.Frame(0.01f);
        EXPECT_EQ(Count(HookLog::Take(), "t.Routine"), c.ticksAfter);
        // The ticker loops for ever, so it leaves the runner only by being stopped. Four ticks
        // mean it is still there.
        EXPECT_EQ(h.world().routines().count(), c.ticksAfter == 4 ? 1u : 0u);
    }
}

TEST_F(RoutineTest, RoutineCanStopItself) {
    Recorder& r = MakeRecorder(world, "R");
    RoutineHandle handle;
    // The first step runs during this call while handle is still empty; the assignment is done
    // before the first frame reads it through the pointer.
    handle = r.StartRoutine(StopsItself(r, &handle));
    for (int i = 0; i < 4; ++i)
        host.Frame(0.01f);
    const Lines lines = HookLog::Take();
    EXPECT_EQ(Count(lines, "self.first"), 1u);
    EXPECT_EQ(Count(lines, "self.second"), 1u);
    EXPECT_EQ(Count(lines, "self.never"), 0u);
    EXPECT_EQ(world.routines().count(), 0u);

    // The runner is left in a state where other routines still step.
    r.StartRoutine(TwoSteps("other"));
    EXPECT_EQ(Count(RunFrame(), "other.step2"), 1u);
}

} // namespace
} // namespace engine
