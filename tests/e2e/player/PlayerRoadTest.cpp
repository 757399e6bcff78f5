// The player in the test level, frame by frame: one jump from the touch on the jump button to the landing,
// the short hop, a run that brakes and stops, walking off the drop with and without a grace jump, crouching
// under the low bar and crawling through, and a wall drag with a wall jump across the wall pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TestLevel.h"
#include "engine/math/Mathf.h"
#include "framework/player/states/BrakePlayerState.h"
#include "framework/player/states/CrawlingPlayerState.h"
#include "framework/player/states/CrouchPlayerState.h"
#include "framework/player/states/FallPlayerState.h"
#include "framework/player/states/WalkPlayerState.h"
#include "framework/player/states/WallDragPlayerState.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

using Phase = engine::PointerEvent::Phase;

class PlayerRoadTest : public TestLevel {
protected:
    template <class S> bool In() const { return player->states()->IsCurrentOfType<S>(); }
    // From a touch on the jump button to the landing; returns the highest the capsule's bottom rose above
    // where it stood. With 'releaseAfter' >= 0 the finger lifts that many frames after the take-off.
    float Jump(int releaseAfter) {
        float ground = Bottom();
        TouchJump(Phase::Down);
        // The touch's frame: the button is stamped with this frame's number; the jump waits for the next one.
        EXPECT_TRUE(Frame().empty());
        EXPECT_TRUE(Gamepad::GetButton("A"));
        EXPECT_EQ(player->jumpCounter(), 0);
        EXPECT_TRUE(player->isGrounded());

        // The next frame: the idle state's jump, the move lifts the capsule off, the probe misses.
        EXPECT_EQ(Frame(), (Events{"OnJump", "OnGroundExit"}));
        EXPECT_EQ(player->jumpCounter(), 1);
        EXPECT_EQ(player->velocity.y, stats().maxJumpHeight);
        EXPECT_FALSE(player->isGrounded());
        EXPECT_EQ(player->lastGroundTime(), engine::Time::time());
        EXPECT_TRUE(In<IdlePlayerState>());

        // The frame after: the ground state's fall test.
        EXPECT_EQ(Frame(), (Events{"state:FallPlayerState"}));
        float apex = Bottom() - ground;
        int frames = 2;
        for (; frames < 200; ++frames) {
            if (frames == releaseAfter) TouchJump(Phase::Up);
            const Events& e = Frame();
            apex = std::max(apex, Bottom() - ground);
            if (Contains(e, "OnGroundEnter")) {
                EXPECT_EQ(e, (Events{"OnGroundEnter"}));
                break;
            }
            EXPECT_TRUE(e.empty());
            EXPECT_TRUE(In<FallPlayerState>());
        }
        EXPECT_TRUE(player->isGrounded());
        EXPECT_EQ(player->jumpCounter(), 0); // the landing reset it
        EXPECT_LE(player->velocity.y, 0.0f);
        // The frame after the landing: the fall state idles.
        EXPECT_EQ(Frame(), (Events{"state:IdlePlayerState"}));
        if (releaseAfter < 0) TouchJump(Phase::Up);
        Frame();
        return apex;
    }
};

TEST_F(PlayerRoadTest, TheRoadOfOneJumpFromTouchToLanding) {
    StartAt("Start Run");
    float apex = Jump(-1);
    // Up at 17, down at 38: about 17^2 / (2 x 38) = 3.8 units, plus the first frame's step before gravity.
    float v = stats().maxJumpHeight, g = stats().gravity;
    EXPECT_NEAR(apex, v * v / (2 * g), v * k_dt);
    EXPECT_TRUE(In<IdlePlayerState>());
}

TEST_F(PlayerRoadTest, LettingGoEarlyMakesAShortHop) {
    StartAt("Start Run");
    float full = Jump(-1);
    float hop = Jump(3); // the finger lifts 3 frames after the take-off, while rising at about 15
    float cut = stats().minJumpHeight, g = stats().gravity;
    EXPECT_LT(hop, full - 1.0f);
    EXPECT_GT(hop, cut * cut / (2 * g)); // the cut speed's own arc, started a little higher
}

TEST_F(PlayerRoadTest, ARunBrakesAndStops) {
    StartAt("Start Run");
    // Stick forward with the run button: the camera faces +z, so forward on the stick is +z in the world.
    Stick(0, 1);
    Run(true);
    int frames = 0;
    while (player->velocity.z < stats().runningTopSpeed && frames < 120) {
        Frame();
        ++frames;
    }
    ASSERT_FLOAT_EQ(player->velocity.z, stats().runningTopSpeed);
    EXPECT_NEAR(player->velocity.x, 0.0f, 1e-5f);
    EXPECT_TRUE(In<WalkPlayerState>());
    // One frame for idle to hand over to walking, then the running acceleration.
    EXPECT_NEAR(frames, 1 + std::ceil(stats().runningTopSpeed / (stats().runningAcceleration * k_dt)), 1.0f);

    // Pulled back for one frame: far faster than 0.8 against the stick, so it brakes.
    Stick(0, -1);
    EXPECT_EQ(Frame(), (Events{"state:BrakePlayerState"}));
    Stick(0, 0);
    Run(false);
    float speed = player->velocity.z;
    frames = 0;
    while (In<BrakePlayerState>() && frames < 60) {
        const Events& e = Frame();
        ++frames;
        float expected = std::max(0.0f, speed - stats().deceleration * k_dt);
        EXPECT_NEAR(player->velocity.z, expected, 1e-4f);
        speed = player->velocity.z;
        if (speed == 0.0f) {
            EXPECT_EQ(e, (Events{"state:IdlePlayerState"}));
        }
    }
    EXPECT_TRUE(In<IdlePlayerState>());
    EXPECT_NEAR(frames, stats().runningTopSpeed / (stats().deceleration * k_dt), 1.5f);

    // Stopped for good.
    Vector3 at = player->transform().position();
    Frames(30);
    EXPECT_TRUE(In<IdlePlayerState>());
    EXPECT_NEAR(Vector3::Distance(player->transform().position(), at), 0.0f, 1e-4f);
}

TEST_F(PlayerRoadTest, WalkingOffTheDropLeavesAGraceTimeToJump) {
    struct Case {
        const char* name;
        int framesLater; // after the frame that left the ground
        bool jumps;
    };
    const Case cases[] = {{.name = "0.1 s after the edge", .framesLater = 6, .jumps = true},
                          {.name = "0.2 s after the edge", .framesLater = 12, .jumps = false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAt("Start Drop");
        float top = Bottom();
        Stick(0, 1);
        ASSERT_GT(FramesUntil("OnGroundExit"), 0);
        EXPECT_EQ(player->jumpCounter(), 0);
        EXPECT_FALSE(Contains(events, "OnJump"));
        float left = player->lastGroundTime();
        Frames(c.framesLater - 1);
        ASSERT_FALSE(player->isGrounded());
        EXPECT_LT(Bottom(), top); // already falling
        Gamepad::PressButton("A");
        const Events& e = Frame();
        EXPECT_NEAR(engine::Time::time() - left, c.framesLater * k_dt, 1e-4f);
        EXPECT_EQ(Contains(e, "OnJump"), c.jumps);
        EXPECT_EQ(player->jumpCounter(), c.jumps ? 1 : 0);
        if (c.jumps) {
            EXPECT_EQ(player->velocity.y, stats().maxJumpHeight);
        } else {
            EXPECT_LT(player->velocity.y, 0.0f);
        }
        Gamepad::ReleaseButton("A");
        Stick(0, 0);
        ASSERT_GT(FramesUntil("state:IdlePlayerState"), 0); // down on the floor below the drop
        EXPECT_NEAR(Bottom(), 0.0f, 0.02f);
    }
}

TEST_F(PlayerRoadTest, CrouchingUnderTheLowBarAndCrawlingThrough) {
    StartAt("Start Bar");
    engine::GameObject* bar = host.world().Find("Low Bar");
    ASSERT_NE(bar, nullptr);
    const float underside = bar->transform().position().y - bar->transform().lossyScale().y * 0.5f;
    const float barNear = bar->transform().position().z - bar->transform().lossyScale().z * 0.5f;
    const float barFar = barNear + bar->transform().lossyScale().z;
    const float floor = Bottom();

    // Standing, the bar stops the player at its face.
    Stick(0, 1);
    Frames(90);
    EXPECT_TRUE(player->isGrounded());
    EXPECT_LT(player->transform().position().z, barNear - player->radius() + 0.05f);
    EXPECT_GT(player->transform().position().z, barNear - player->radius() - 0.1f);
    Stick(0, 0);
    ASSERT_GT(FramesUntil("state:IdlePlayerState", 60), 0);

    // Crouched, then the stick from a complete stop: crawling.
    Trigger(1);
    EXPECT_EQ(Frame(), (Events{"state:CrouchPlayerState"}));
    EXPECT_EQ(player->height(), stats().crouchHeight);
    EXPECT_NEAR(Bottom(), floor, 1e-3f);
    Stick(0, 1);
    EXPECT_EQ(Frame(), (Events{"state:CrawlingPlayerState"}));

    // Through under the bar at crawling speed, crouched all the way.
    int frames = 0;
    while (player->transform().position().z < barFar + player->radius() + 0.5f && frames < 600) {
        Frame();
        ++frames;
        ASSERT_TRUE(In<CrawlingPlayerState>());
        ASSERT_EQ(player->height(), stats().crouchHeight);
        ASSERT_TRUE(player->isGrounded());
        ASSERT_LT(Top(), underside);
        ASSERT_LE(player->lateralVelocity().magnitude(), stats().crawlingTopSpeed + 1e-4f);
    }
    EXPECT_GT(player->transform().position().z, barFar + player->radius());
    EXPECT_NEAR(player->velocity.z, stats().crawlingTopSpeed, 1e-4f);

    // Past it, letting go of the trigger stands up with the capsule's bottom in place.
    Stick(0, 0);
    Trigger(0);
    EXPECT_EQ(Frame(), (Events{"state:IdlePlayerState"}));
    EXPECT_EQ(player->height(), player->originalHeight());
    EXPECT_NEAR(Bottom(), floor, 1e-3f);
}

TEST_F(PlayerRoadTest, AWallDragAndAWallJumpAcrossTheWallPair) {
    StartAt("Start Walls");
    // The walls lean back a little: the true normals of their facing sides point slightly upward.
    engine::GameObject* wallA = host.world().Find("Wall A");
    engine::GameObject* wallB = host.world().Find("Wall B");
    ASSERT_TRUE(wallA && wallB);
    const Vector3 faceA = wallA->transform().right(), faceB = -wallB->transform().right();
    ASSERT_GT(faceA.y, 0.0f);
    ASSERT_GT(faceB.y, 0.0f);

    // Jump toward wall A with the stick to the left.
    Stick(-1, 0);
    Gamepad::PressButton("A");
    EXPECT_TRUE(Contains(Frame(), "OnJump"));
    Gamepad::ReleaseButton("A");
    ASSERT_GT(FramesUntil("state:WallDragPlayerState", 120), 0);
    EXPECT_NEAR(player->lastWallNormal().x, faceA.x, 1e-3f);
    EXPECT_NEAR(player->lastWallNormal().y, faceA.y, 1e-3f);
    EXPECT_NEAR(player->lastWallNormal().z, faceA.z, 1e-3f);
    EXPECT_EQ(player->velocity, Vector3::zero()); // stopped dead against it
    EXPECT_NEAR(Vector3::Dot(player->transform().forward(), {1, 0, 0}), 1.0f, 1e-4f); // facing away
    EXPECT_LE(player->velocity.y, 0.0f);
    Stick(0, 0);

    // Sliding down slowly: never faster than the wall drag's own pull gives, far slower than a fall.
    float y = player->transform().position().y;
    for (int i = 1; i <= 10; ++i) {
        const Events& e = Frame();
        ASSERT_TRUE(In<WallDragPlayerState>())
            << "frame " << i << ": " << ::testing::PrintToString(e) << " at "
            << player->transform().position().x << ", " << player->transform().position().y << " v "
            << player->velocity.x << ", " << player->velocity.y;
        EXPECT_GE(player->velocity.y, -stats().wallDragGravity * k_dt * i - 1e-4f);
    }
    float slid = y - player->transform().position().y;
    EXPECT_GE(slid, 0.0f);
    // Frame by frame without a new touch: 12 x dt^2 x (1 + 2 + ... + 10).
    EXPECT_LT(slid, stats().wallDragGravity * k_dt * k_dt * 55 + 1e-3f);

    // The wall jump: away from the wall at wallJumpDistance, up at wallJumpHeight, one more jump counted.
    int counter = player->jumpCounter();
    Gamepad::PressButton("A");
    const Events& e = Frame();
    EXPECT_TRUE(Contains(e, "OnJump"));
    EXPECT_TRUE(Contains(e, "state:FallPlayerState"));
    EXPECT_NEAR(player->velocity.x, stats().wallJumpDistance, 1e-4f);
    EXPECT_EQ(player->velocity.y, stats().wallJumpHeight);
    EXPECT_NEAR(player->velocity.z, 0.0f, 1e-4f);
    EXPECT_EQ(player->jumpCounter(), counter + 1);
    Gamepad::ReleaseButton("A");

    // Across to wall B, which takes the player into a drag of its own once it no longer rises.
    ASSERT_GT(FramesUntil("state:WallDragPlayerState", 120), 0);
    EXPECT_NEAR(player->lastWallNormal().x, faceB.x, 1e-3f);
    EXPECT_NEAR(player->lastWallNormal().y, faceB.y, 1e-3f);
    EXPECT_NEAR(player->lastWallNormal().z, faceB.z, 1e-3f);
    EXPECT_NEAR(Vector3::Dot(player->transform().forward(), {-1, 0, 0}), 1.0f, 1e-4f);

    // Down the wall to the floor, then idle.
    ASSERT_GT(FramesUntil("OnGroundEnter", 600), 0);
    EXPECT_EQ(Frame(), (Events{"state:IdlePlayerState"}));
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
