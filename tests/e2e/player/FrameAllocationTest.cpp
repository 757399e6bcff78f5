// A player frame allocates nothing: walking, running, jumping, landing, braking, crouching and crawling in
// the test level, for hundreds of frames with global operator new counting. The same moves run once first,
// uncounted, so that first-use work (a name's first table entry, a log line said once) is out of the way.
#include <gtest/gtest.h>

#include "TestLevel.h"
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

} // namespace
} // namespace ORVANTE::Kestmoor::testing
