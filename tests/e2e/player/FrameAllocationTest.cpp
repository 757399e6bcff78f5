// A player frame allocates nothing: walking, running, jumping, landing, braking, crouching and crawling in
// the test level, then climbing its pole and swimming in its pool, for hundreds of frames with global
// operator new counting, with the figure posed, leaning, followed by the camera, dusty and heard. The same
// moves run once first, uncounted, so that first-use work (a name's first table entry, a log line said once)
// is out of the way.
#include <gtest/gtest.h>

#include "TestLevel.h"
#include "framework/player/states/PoleClimbingPlayerState.h"
#include "framework/player/states/SwimPlayerState.h"
#include "tests/support/AllocationCounter.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

class FrameAllocationTest : public TestLevel {
protected:
    FrameAllocationTest() { recordEvents = false; }

    // Input changes happen between frames, outside the counting; 'frame' runs one counted frame.
    template <class F> void Moves(F frame) {
        Stick(0, 1);
        for (int i = 0; i < 40; ++i)
            frame();
        Run(true);
        for (int i = 0; i < 40; ++i)
            frame();
        Gamepad::PressButton("A");
        for (int i = 0; i < 5; ++i)
            frame();
        Gamepad::ReleaseButton("A");
        for (int i = 0; i < 60; ++i)
            frame();
        Stick(0, -1);
        frame();
        Stick(0, 0);
        Run(false);
        for (int i = 0; i < 40; ++i)
            frame();
        Trigger(1);
        for (int i = 0; i < 10; ++i)
            frame();
        Stick(1, 0);
        for (int i = 0; i < 40; ++i)
            frame();
        Trigger(0);
        Stick(0, 0);
        for (int i = 0; i < 40; ++i)
            frame();
    }

    // From the marker in front of the pole: jump at it, climb, circle, jump off and land.
    template <class F> void PoleMoves(F frame) {
        Stick(0, 1);
        for (int i = 0; i < 20; ++i)
            frame();
        Gamepad::PressButton("A");
        for (int i = 0; i < 30; ++i)
            frame();
        Gamepad::ReleaseButton("A");
        for (int i = 0; i < 60; ++i)
            frame();
        Stick(1, 0);
        for (int i = 0; i < 60; ++i)
            frame();
        Stick(0, 0);
        Gamepad::PressButton("A");
        frame();
        Gamepad::ReleaseButton("A");
        for (int i = 0; i < 90; ++i)
            frame();
    }
    // From the marker on the pool's ramp: into the water, across, a dive, up again and a jump.
    template <class F> void PoolMoves(F frame) {
        Stick(1, 0);
        for (int i = 0; i < 120; ++i)
            frame();
        Run(true);
        for (int i = 0; i < 40; ++i)
            frame();
        Run(false);
        for (int i = 0; i < 80; ++i)
            frame();
        Gamepad::PressButton("A");
        for (int i = 0; i < 20; ++i)
            frame();
        Gamepad::ReleaseButton("A");
        Stick(0, 0);
        for (int i = 0; i < 40; ++i)
            frame();
    }
};

TEST_F(FrameAllocationTest, AWholeFrameOfTheLevelAllocatesNothing) {
    StartAt("Start Run");
    Moves([this] { host.Frame(k_dt); });
    std::size_t allocations = 0;
    int frames = 0;
    Moves([&] {
        engine::test::AllocationCounter counter;
        host.Frame(k_dt);
        allocations += counter.count();
        ++frames;
    });
    EXPECT_EQ(allocations, 0u) << "over " << frames << " frames";
}

TEST_F(FrameAllocationTest, ClimbingThePoleAndSwimmingInThePoolAllocateNothing) {
    auto uncounted = [this] { host.Frame(k_dt); };
    StartAt("Start Pole");
    PoleMoves(uncounted);
    StartAt("Start Pool");
    PoolMoves(uncounted);

    std::size_t allocations = 0;
    int climbing = 0, swimming = 0;
    auto counted = [&] {
        {
            engine::test::AllocationCounter counter;
            host.Frame(k_dt);
            allocations += counter.count();
        }
        climbing += player->states()->IsCurrentOfType<PoleClimbingPlayerState>() ? 1 : 0;
        swimming += player->states()->IsCurrentOfType<SwimPlayerState>() ? 1 : 0;
    };
    StartAt("Start Pole");
    PoleMoves(counted);
    StartAt("Start Pool");
    PoolMoves(counted);
    EXPECT_GT(climbing, 60);
    EXPECT_GT(swimming, 60);
    EXPECT_EQ(allocations, 0u) << "over " << climbing << " climbing and " << swimming << " swimming frames";
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
