// The ground checks that character controllers elsewhere get wrong: walking down a staircase of 0.2 steps
// never reports leaving the ground, and a platform that rises and then sinks keeps its rider standing on
// it, parented, neither hovering above it nor sinking into it.
#include <gtest/gtest.h>

#include "TestLevel.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

class GroundChecksTest : public TestLevel {};

TEST_F(GroundChecksTest, DownAStaircaseOfSmallStepsWithoutLeavingTheGround) {
    struct Case {
        const char* name;
        bool running;
    };
    const Case cases[] = {{.name = "walking", .running = false}, {.name = "running", .running = true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAt("Start Stairs");
        const float landing = Bottom();
        Stick(0, 1);
        Run(c.running);
        float topSpeed = c.running ? stats().runningTopSpeed : stats().topSpeed;
        float fastest = 0.0f;
        int frames = 0;
        // From the landing (2 high) down nine steps of 0.2 to the floor, and on a little.
        while (player->transform().position().z < 2.0f && frames < 600) {
            const Events& e = Frame();
            ++frames;
            ASSERT_TRUE(player->isGrounded())
                << "frame " << frames << " at z " << player->transform().position().z;
            ASSERT_FALSE(Contains(e, "OnGroundExit")) << "frame " << frames;
            ASSERT_FALSE(Contains(e, "state:FallPlayerState")) << "frame " << frames;
            fastest = std::max(fastest, player->lateralVelocity().magnitude());
        }
        EXPECT_GE(player->transform().position().z, 2.0f);
        EXPECT_NEAR(landing - Bottom(), 2.0f, 0.02f); // all the way down
        EXPECT_FLOAT_EQ(fastest, topSpeed);           // and at full speed on the way
        Stick(0, 0);
        Run(false);
        Frames(30);
    }
}

TEST_F(GroundChecksTest, APlatformThatRisesAndSinksCarriesItsRider) {
    StartAt("Start Platform");
    engine::GameObject* platform = host.world().Find("Platform");
    ASSERT_NE(platform, nullptr);
    engine::Transform& pt = platform->transform();
    ASSERT_EQ(player->transform().parent(), &pt);
    const float halfThickness = 0.25f;
    const float speed = 2.0f; // units per second, up for two seconds, then down for two
    float lowestGap = 1e9f, highestGap = -1e9f;
    for (int frame = 0; frame < 240; ++frame) {
        float dy = (frame < 120 ? speed : -speed) * k_dt;
        pt.setPosition(pt.position() + Vector3{0, dy, 0});
        const Events& e = Frame();
        ASSERT_FALSE(Contains(e, "OnGroundExit")) << "frame " << frame;
        ASSERT_TRUE(player->isGrounded()) << "frame " << frame;
        ASSERT_EQ(player->transform().parent(), &pt) << "frame " << frame;
        float gap = Bottom() - (pt.position().y + halfThickness);
        lowestGap = std::min(lowestGap, gap);
        highestGap = std::max(highestGap, gap);
    }
    // Resting a contact offset above the top, whichever way the platform goes.
    EXPECT_GE(lowestGap, -0.001f);
    EXPECT_LE(highestGap, 0.02f);
    EXPECT_NEAR(pt.position().y, 0.25f, 1e-3f); // back where it started
    EXPECT_TRUE(player->states()->IsCurrentOfType<IdlePlayerState>());
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
