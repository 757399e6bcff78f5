// A level's frames allocate nothing: the built track, the typed level number and the screens, the goal
// trigger and the ad facade, once the physics world has made its first step.
#include "tests/game/GameWorld.h"
#include "tests/support/AllocationCounter.h"

namespace game::testing {
namespace {

class GameFrameAllocationTest : public GameWorld {};

TEST_F(GameFrameAllocationTest, ALevelsFramesAllocateNothingWhileTheNumberTypesAndAfter) {
    std::string error;
    ASSERT_TRUE(LoadTestScene("level", &error)) << error;
    Frames(3); // the builder and the screen start in the first; the physics world warms up in its first step
    ASSERT_EQ(Clones().size(), 5u);
    engine::test::AllocationCounter allocations;
    Frames(300); // typing, holding, hiding, then the level running on
    EXPECT_EQ(allocations.count(), 0u);
}

} // namespace
} // namespace game::testing
