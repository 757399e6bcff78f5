// The air and wall states: air control while falling (along, across and against the motion, or none),
// landing, the wall drag's slower pull, the wall jump, and a wall that ends under a dragging player.
#include <gtest/gtest.h>

#include "PlayerWorld.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

class AirStatesTest : public PlayerWorld {
protected:
    // High above everything, falling.
    Player& Falling() {
        Player& p = MakePlayer(Vector3{0, 500, 0});
        Frame();
        Frame(); // the idle state's fall test has run
        EXPECT_TRUE(In<FallPlayerState>(p));
        return p;
    }
};

TEST_F(AirStatesTest, AirControlAlongAcrossAndAgainstTheMotion) {
    struct Case {
        const char* name;
        Vector3 velocity; // lateral, before the step
        float stickH, stickV;
        Vector3 after;
        bool turns;
    };
    const float a = 13 * k_dt, d = 28 * k_dt;
    const Case cases[] = {
        {.name = "no input keeps the lateral velocity",
         .velocity = {2, 0, 3},
         .stickH = 0,
         .stickV = 0,
         .after = {2, 0, 3},
         .turns = false},
        {.name = "along the motion accelerates",
         .velocity = {0, 0, 2},
         .stickH = 0,
         .stickV = 1,
         .after = {0, 0, 2 + a},
         .turns = true},
        {.name = "exactly across the motion (d = 0) accelerates",
         .velocity = {0, 0, 2},
         .stickH = 1,
         .stickV = 0,
         .after = {a, 0, 2 - 28 * k_dt},
         .turns = true},
        {.name = "at rest accelerates",
         .velocity = {0, 0, 0},
         .stickH = 1,
         .stickV = 0,
         .after = {a, 0, 0},
         .turns = true},
        {.name = "slightly against the motion only slows",
         .velocity = {0, 0, 2},
         .stickH = 1,
         .stickV = -0.05f,
         .after = {0, 0, 2 - d},
         .turns = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = Falling();
        p.transform().setRotation(Quaternion::identity());
        p.velocity = {c.velocity.x, 0, c.velocity.z};
        Stick(c.stickH, c.stickV);
        Frame();
        EXPECT_TRUE(In<FallPlayerState>(p));
        EXPECT_NEAR(p.velocity.x, c.after.x, 1e-5f);
        EXPECT_NEAR(p.velocity.z, c.after.z, 1e-5f);
        EXPECT_NEAR(p.velocity.y, -tuning->gravity * k_dt, 1e-5f);
        bool turned = Quaternion::Angle(p.transform().rotation(), Quaternion::identity()) > 0.01f;
        EXPECT_EQ(turned, c.turns && c.after.x != 0.0f);
        Stick(0, 0);
        engine::Destroy(p.gameObject());
        Frame();
    }
}

TEST_F(AirStatesTest, WithoutInputTheLateralVelocityStaysExactly) {
    Player& p = Falling();
    p.velocity = {1.25f, 0, -3.5f};
    for (int i = 0; i < 30; ++i) {
        Frame();
        ASSERT_EQ(p.lateralVelocity(), (Vector3{1.25f, 0, -3.5f}));
    }
}

TEST_F(AirStatesTest, FallingOntoTheFloorIdles) {
    Floor();
    Player& p = MakePlayer(Vector3{0, 3, 0});
    Frame();
    Frame();
    ASSERT_TRUE(In<FallPlayerState>(p));
    int frames = 0;
    while (In<FallPlayerState>(p) && frames < 120) {
        Frame();
        ++frames;
    }
    EXPECT_TRUE(In<IdlePlayerState>(p));
    EXPECT_TRUE(p.isGrounded());
    EXPECT_NEAR(p.transform().position().y, 1.0f, 0.02f);
}

// A wall ten high whose face is at x = 0.55 (its normal -x), the player beside it in mid-air, put into the
// wall drag by a contact with a slightly upward normal.
class WallDragTest : public AirStatesTest {
protected:
    engine::GameObject* wall = nullptr;

    Player& Dragging(float wallBottom, float playerY = 100) {
        wall = &Box("Wall", {1.05f, wallBottom + 5, 0}, {1, 10, 4});
        Player& p = MakePlayer(Vector3{0, playerY, 0});
        Frame();
        EXPECT_FALSE(p.isGrounded());
        engine::ControllerColliderHit hit;
        hit.collider = wall->GetComponent<engine::Collider>();
        hit.normal = Vector3{-0.98f, 0.2f, 0}.normalized();
        hit.point = {0.55f, playerY, 0};
        hit.moveDirection = {1, 0, 0};
        p.velocity = {2, -1, 0};
        p.OnControllerColliderHit(hit);
        EXPECT_TRUE(In<WallDragPlayerState>(p));
        return p;
    }
};

TEST_F(WallDragTest, SlidesDownUnderTheWallDragPull) {
    Player& p = Dragging(92);
    EXPECT_EQ(p.velocity, Vector3::zero());
    EXPECT_NEAR(Vector3::Dot(p.transform().forward(), {-1, 0, 0}), 1.0f, 1e-5f); // facing away
    for (int i = 1; i <= 20; ++i) {
        Frame();
        ASSERT_TRUE(In<WallDragPlayerState>(p));
        // 12 units per second squared, not the normal gravity of 38.
        EXPECT_NEAR(p.velocity.y, -tuning->wallDragGravity * k_dt * i, 1e-4f);
        EXPECT_EQ(p.lateralVelocity(), Vector3::zero());
    }
}

TEST_F(WallDragTest, JumpLeapsOffTheWall) {
    Player& p = Dragging(92);
    Frames(3);
    int jumps = 0;
    p.OnJump.AddListener([&] { ++jumps; });
    int counter = p.jumpCounter();
    PressA();
    Frame();
    EXPECT_TRUE(In<FallPlayerState>(p));
    // Away from the wall at wallJumpDistance, up at wallJumpHeight.
    EXPECT_NEAR(p.velocity.x, -tuning->wallJumpDistance, 1e-5f);
    EXPECT_EQ(p.velocity.y, tuning->wallJumpHeight);
    EXPECT_NEAR(p.velocity.z, 0.0f, 1e-5f);
    EXPECT_EQ(p.jumpCounter(), counter + 1);
    EXPECT_EQ(jumps, 1);
}

TEST_F(WallDragTest, AWallThatEndsIdlesThenFalls) {
    // The wall's bottom just under the player's middle: a few frames of sliding take the capsule past it.
    Player& p = Dragging(99.9f);
    int frames = 0;
    while (In<WallDragPlayerState>(p) && frames < 300) {
        Frame();
        ++frames;
    }
    EXPECT_GT(frames, 1);
    EXPECT_TRUE(In<IdlePlayerState>(p));
    EXPECT_FALSE(p.isGrounded());
    Frame();
    EXPECT_TRUE(In<FallPlayerState>(p));
}

TEST_F(WallDragTest, LandingEndsTheDrag) {
    Floor();
    Player& p = Dragging(0, 1.6f);
    int frames = 0;
    while (!p.isGrounded() && frames < 120) {
        Frame();
        ++frames;
        if (!p.isGrounded()) {
            ASSERT_TRUE(In<WallDragPlayerState>(p)); // the wall is there all the way down
        }
    }
    ASSERT_TRUE(p.isGrounded());
    Frame();
    EXPECT_TRUE(In<IdlePlayerState>(p));
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
