// Climbing a pole: where the climber is held, climbing up, down and holding still, the top of the pole, the
// foot of the pole, the pole destroyed under its climber, the jump off, and the grab itself from a touch in
// the air (a pole's vertical side included), with the wall-drag fallback when climbing is switched off.
#include <gtest/gtest.h>

#include <cmath>

#include "LevelWorld.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

class PoleClimbingTest : public LevelWorld {
protected:
    // A climber on a pole of radius 0.3 standing at the origin, its box spanning the heights 0 to 'top',
    // grabbed from (x, y, 0) in the air; one frame run on the pole.
    ClimbingPlayer& Climbing(float x, float y, float top, Pole*& pole) {
        pole = &MakePole({0, 0, 0}, 0.3f, top, {0, top * 0.5f, 0});
        ClimbingPlayer& p = MakePlayer<ClimbingPlayer>(Vector3{x + 10, y, 0});
        Frame(); // the first probe: in the air
        p.transform().setPosition({x, y, 0});
        p.Grab(*pole);
        EXPECT_EQ(p.velocity, Vector3::zero());
        Frame();
        EXPECT_TRUE(In<PoleClimbingPlayerState>(p));
        return p;
    }
    static float FromAxis(const Player& p) {
        Vector3 q = p.transform().position();
        return std::sqrt(q.x * q.x + q.z * q.z);
    }
};

TEST_F(PoleClimbingTest, TheClimberIsHeldAtThePolesSurfaceFacingItAndTheControllerLeavesItThere) {
    Pole* pole = nullptr;
    ClimbingPlayer& p = Climbing(2, 1, 4, pole);
    // 0.3 + 0.5 / 2 + 0.01: closer than the two capsules' radii, so the capsule overlaps the pole.
    Vector3 at = p.transform().position();
    EXPECT_NEAR(at.x, 0.56f, 1e-5f);
    EXPECT_NEAR(at.y, 1.0f, 1e-5f);
    EXPECT_NEAR(at.z, 0.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(p.transform().forward(), {-1, 0, 0}), 1.0f, 1e-5f);
    // Frame after frame the controller neither pushes the climber out of its pole nor reports it touched
    // (which would grab it again).
    int grabs = 0;
    p.GetComponent<PoleClimbingPlayerState>()->onEnter.AddListener([&] { ++grabs; });
    for (int i = 0; i < 30; ++i) {
        Frame();
        ASSERT_NEAR(FromAxis(p), 0.56f, 1e-5f) << "frame " << i;
    }
    EXPECT_EQ(grabs, 0);
    EXPECT_EQ(p.controller()->ignoredCollider(), pole->collider());
}

TEST_F(PoleClimbingTest, OnThePolesAxisThereIsNoDirectionAndTheFacingStays) {
    Pole* pole = nullptr;
    ClimbingPlayer& p = Climbing(0, 1, 4, pole);
    EXPECT_NEAR(FromAxis(p), 0.0f, 1e-6f);
    EXPECT_LT(Quaternion::Angle(p.transform().rotation(), Quaternion::identity()), 1e-3f);
}

TEST_F(PoleClimbingTest, TheStickClimbsDescendsCirclesOrHolds) {
    struct Case {
        const char* name;
        float h, v;
        float vertical; // velocity.y after the step
        bool circles;
    };
    const Case cases[] = {
        {.name = "stick up climbs at climbUpSpeed", .h = 0, .v = 1, .vertical = 3, .circles = false},
        {.name = "stick down descends at climbDownSpeed", .h = 0, .v = -1, .vertical = -8, .circles = false},
        {.name = "released holds exactly", .h = 0, .v = 0, .vertical = 0, .circles = false},
        {.name = "sideways circles at the same height", .h = 1, .v = 0, .vertical = 0, .circles = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pole* pole = nullptr;
        ClimbingPlayer& p = Climbing(2, 4, 8, pole);
        Stick(c.h, c.v);
        Frame(); // the stick is read from this frame on
        float y = p.transform().position().y;
        Frame();
        EXPECT_EQ(p.velocity.y, c.vertical);
        EXPECT_NEAR(p.transform().position().y, y + c.vertical * k_dt, 1e-4f);
        // Circling: a tangential step of climbRotationSpeed x dt, pulled back onto the circle next step.
        Vector3 q = p.transform().position();
        EXPECT_EQ(std::fabs(q.z) > 0.02f, c.circles);
        EXPECT_NEAR(FromAxis(p), std::sqrt(0.56f * 0.56f + (c.circles ? 2 * k_dt * 2 * k_dt : 0.0f)), 2e-3f);
        EXPECT_TRUE(In<PoleClimbingPlayerState>(p));
        Stick(0, 0);
        engine::Destroy(p.gameObject());
        engine::Destroy(pole->gameObject());
        Frame();
    }
}

TEST_F(PoleClimbingTest, AClimberAboveThePolesTopIsPutBackAtItEveryFrame) {
    Pole* pole = nullptr;
    ClimbingPlayer& p = Climbing(2, 3.9f, 4, pole);
    Stick(0, 1);
    for (int i = 0; i < 90; ++i) {
        Frame();
        // Placed at the top by the step, then lifted by one frame's climb in the move.
        ASSERT_LE(p.transform().position().y, 4.0f + 3 * k_dt + 1e-4f) << "frame " << i;
    }
    EXPECT_NEAR(p.transform().position().y, 4.0f + 3 * k_dt, 1e-4f);
    EXPECT_TRUE(In<PoleClimbingPlayerState>(p));
}

TEST_F(PoleClimbingTest, ClimbingDownOntoTheGroundIdles) {
    Floor();
    Pole* pole = nullptr;
    ClimbingPlayer& p = Climbing(2, 3, 4, pole);
    Stick(0, -1);
    int frames = 0;
    while (!In<IdlePlayerState>(p) && frames < 60) {
        Frame();
        ++frames;
    }
    EXPECT_TRUE(In<IdlePlayerState>(p));
    EXPECT_TRUE(p.isGrounded());
    EXPECT_NEAR(p.transform().position().y, k_standingY, 0.02f);
    // On the ground the pole is solid again: the player stands clear of it, not inside it.
    Stick(0, 0);
    Frames(2);
    EXPECT_EQ(p.controller()->ignoredCollider(), nullptr);
    EXPECT_GE(FromAxis(p), 0.8f - 1e-3f);
}

TEST_F(PoleClimbingTest, APoleDestroyedUnderItsClimberDropsIt) {
    Floor();
    Pole* pole = nullptr;
    ClimbingPlayer& p = Climbing(2, 3, 4, pole);
    engine::Destroy(pole->gameObject());
    Frames(2); // gone at the end of the first, noticed by the next step
    EXPECT_EQ(p.pole(), nullptr);
    EXPECT_TRUE(In<FallPlayerState>(p)) << StateOf(p).name();
    int frames = 0;
    while (!p.isGrounded() && frames < 120) {
        Frame();
        ++frames;
    }
    EXPECT_TRUE(p.isGrounded());
    EXPECT_NEAR(p.transform().position().y, k_standingY, 0.02f);
    Frame();
    EXPECT_TRUE(In<IdlePlayerState>(p)) << StateOf(p).name();
}

TEST_F(PoleClimbingTest, JumpingOffLeapsBackwardsAndTheClimberFallsFreeOfThePole) {
    Pole* pole = nullptr;
    ClimbingPlayer& p = Climbing(2, 4, 8, pole);
    int jumps = 0;
    p.OnJump.AddListener([&] { ++jumps; });
    PressA();
    Frame();
    ReleaseA();
    EXPECT_TRUE(In<FallPlayerState>(p));
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(p.jumpCounter(), 1);
    EXPECT_NEAR(p.velocity.x, tuning->poleJumpDistance, 1e-5f); // -dir: away from the pole, +x
    EXPECT_NEAR(p.velocity.z, 0.0f, 1e-5f);
    EXPECT_EQ(p.velocity.y, tuning->poleJumpHeight);
    EXPECT_NEAR(Vector3::Dot(p.transform().forward(), {1, 0, 0}), 1.0f, 1e-5f);
    // The jump starts from the pole's surface.
    EXPECT_NEAR(p.transform().position().x, 0.56f + tuning->poleJumpDistance * k_dt, 1e-4f);
    // On the way out the pole it overlapped is not grabbed again; once clear of it, it is solid again.
    for (int i = 0; i < 20; ++i) {
        Frame();
        ASSERT_TRUE(In<FallPlayerState>(p)) << "frame " << i;
    }
    EXPECT_EQ(p.controller()->ignoredCollider(), nullptr);
}

// The contact rule itself, on contacts handed to the player as its controller reports them: a pole's side
// is taken from just below level (its normal's y is 0 up to rounding either way), a wall's strictly above it.
TEST_F(PoleClimbingTest, PoleContactsCountFromJustBelowLevelWallContactsOnlyAboveIt) {
    struct Case {
        const char* name;
        bool pole;
        float normalY;
        std::type_index after;
    };
    const Case cases[] = {
        {.name = "pole, level side", .pole = true, .normalY = 0.0f, .after = typeid(PoleClimbingPlayerState)},
        {.name = "pole, rounding below level",
         .pole = true,
         .normalY = -0.00005f,
         .after = typeid(PoleClimbingPlayerState)},
        {.name = "pole, facing down", .pole = true, .normalY = -0.0002f, .after = typeid(FallPlayerState)},
        {.name = "pole, facing up a little",
         .pole = true,
         .normalY = 0.2f,
         .after = typeid(PoleClimbingPlayerState)},
        {.name = "pole, as steep as 0.5", .pole = true, .normalY = 0.5f, .after = typeid(FallPlayerState)},
        {.name = "wall, level side", .pole = false, .normalY = 0.0f, .after = typeid(FallPlayerState)},
        {.name = "wall, rounding below level",
         .pole = false,
         .normalY = -0.00005f,
         .after = typeid(FallPlayerState)},
        {.name = "wall, facing up a little",
         .pole = false,
         .normalY = 0.2f,
         .after = typeid(WallDragPlayerState)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* obstacle = nullptr;
        if (c.pole)
            obstacle = &MakePole({0, 0, 0}, 0.3f, 20, {0, 10, 0}).gameObject();
        else
            obstacle = &Box("Wall", {0.5f, 10, 0}, {1, 20, 4});
        Player& p = MakePlayer(Vector3{-5, 12, 0});
        Frames(2);
        ASSERT_TRUE(In<FallPlayerState>(p));
        p.velocity = {0, -1, 0};
        engine::ControllerColliderHit hit;
        hit.controller = p.controller();
        hit.collider = obstacle->GetComponent<engine::Collider>();
        hit.gameObject = obstacle;
        hit.transform = &obstacle->transform();
        float side = std::sqrt(1 - c.normalY * c.normalY);
        hit.normal = {-side, c.normalY, 0};
        hit.point = {0, 12, 0};
        hit.moveDirection = {1, 0, 0};
        p.OnControllerColliderHit(hit);
        EXPECT_EQ(StateOf(p), c.after);
        engine::Destroy(p.gameObject());
        engine::Destroy(*obstacle);
        Frame();
    }
}

TEST_F(PoleClimbingTest, ATouchInTheAirGrabsAPoleOrDragsDownItOrNothing) {
    enum class Object { Pole, PoleTagOnly, Wall };
    struct Case {
        const char* name;
        Object object;
        bool canPoleClimb;
        std::type_index after;
    };
    const Case cases[] = {
        // The pole's side is vertical: the contact normal's y is 0, which a wall would not pass.
        {.name = "a pole touched from the side is grabbed",
         .object = Object::Pole,
         .canPoleClimb = true,
         .after = typeid(PoleClimbingPlayerState)},
        {.name = "with climbing off the pole is a wall to drag down",
         .object = Object::Pole,
         .canPoleClimb = false,
         .after = typeid(WallDragPlayerState)},
        {.name = "a pole-tagged capsule without a Pole starts nothing",
         .object = Object::PoleTagOnly,
         .canPoleClimb = true,
         .after = typeid(FallPlayerState)},
        {.name = "a wall's level face (normal.y 0) starts nothing",
         .object = Object::Wall,
         .canPoleClimb = true,
         .after = typeid(FallPlayerState)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tuning->gravity = 4; // a slow fall, so the touch happens high on the pole
        tuning->canPoleClimb = c.canPoleClimb;
        engine::GameObject* obstacle = nullptr;
        Pole* pole = nullptr;
        if (c.object == Object::Pole) {
            pole = &MakePole({0, 0, 0}, 0.3f, 20, {0, 10, 0});
            obstacle = &pole->gameObject();
        } else if (c.object == Object::Wall) {
            obstacle = &Box("Wall", {0.5f, 10, 0}, {1, 20, 4});
        } else {
            obstacle = &host.world().CreateGameObject("Post");
            auto& cap = obstacle->AddComponent<engine::CapsuleCollider>();
            cap.setRadius(0.3f);
            cap.setHeight(20);
            cap.setCenter({0, 10, 0});
            obstacle->tag = Tags::Pole;
        }
        Player& p = MakePlayer(Vector3{-1.5f, 12, 0});
        Frames(2);
        ASSERT_TRUE(In<FallPlayerState>(p));
        p.velocity = {6, 0, 0};
        for (int i = 0; i < 30 && In<FallPlayerState>(p); ++i)
            Frame();
        EXPECT_EQ(StateOf(p), c.after);
        if (c.after == typeid(PoleClimbingPlayerState)) {
            EXPECT_EQ(p.pole(), pole);
        }
        if (c.after == typeid(WallDragPlayerState)) {
            EXPECT_NEAR(p.lastWallNormal().x, -1.0f, 1e-3f);
        }
        engine::Destroy(p.gameObject());
        engine::Destroy(*obstacle);
        Frame();
    }
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
