// The lean of the model into a turn: its target from the stick against the motion (only on the ground or in
// water, not crouching or crawling), the shorter way round, and the smooth return to upright.
#include <gtest/gtest.h>

#include "PresentationWorld.h"
#include "engine/math/Mathf.h"
#include "framework/presentation/PlayerLean.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

// Checks which way and how far PlayerLean wants to tilt the model, and how the model's z angle
// gets there. Lean puts the component on a player that the fixture has built and points it at that
// player's model. The first test reads the wanted angle straight from TiltTarget for a table of
// situations; the other two run frames and follow the angle on the model itself. Each test freezes
// the player before it sets up the situation to be measured.
class PlayerLeanTest : public PresentationWorld {
protected:
    PlayerLean& Lean(Player& p) {
        PlayerLean& lean = p.gameObject().AddComponent<PlayerLean>();
        lean.target = &Model(p);
        return lean;
    }
};

TEST_F(PlayerLeanTest, TheTiltTargetFollowsTheStickAgainstTheMotionWhereThePlayerMayLean) {
    enum class Where { Ground, Air, Water, Crouching, Crawling };
    struct Case {
        const char* name;
        Where where;
        Vector3 velocity;
        float h, v;
        // Signed degrees. The 15 in the rows rests on PlayerLean's own maxTilt, which this test
        // leaves unset.
        float tilt;
    };
    const Case cases[] = {
        {.name = "moving +x, stick +z: leans +15",
         .where = Where::Ground,
         .velocity = {4, 0, 0},
         .h = 0,
         .v = 1,
         .tilt = 15},
        {.name = "moving +z, stick +x: leans -15",
         .where = Where::Ground,
         .velocity = {0, 0, 4},
         .h = 1,
         .v = 0,
         .tilt = -15},
        {.name = "stick along the motion: upright",
         .where = Where::Ground,
         .velocity = {0, 0, 4},
         .h = 0,
         .v = 1,
         .tilt = 0},
        {.name = "standing, stick released: upright",
         .where = Where::Ground,
         .velocity = {0, 0, 0},
         .h = 0,
         .v = 0,
         .tilt = 0},
        {.name = "in water it leans",
         .where = Where::Water,
         .velocity = {4, 0, 0},
         .h = 0,
         .v = 1,
         .tilt = 15},
        {.name = "in the air: upright",
         .where = Where::Air,
         .velocity = {4, 0, 0},
         .h = 0,
         .v = 1,
         .tilt = 0},
        {.name = "crouching: upright",
         .where = Where::Crouching,
         .velocity = {4, 0, 0},
         .h = 0,
         .v = 1,
         .tilt = 0},
        {.name = "crawling: upright",
         .where = Where::Crawling,
         .velocity = {4, 0, 0},
         .h = 0,
         .v = 1,
         .tilt = 0},
    };
    Floor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Water starts off the floor like Air, with the same velocity and stick, so the wet flag
        // alone makes the difference between 15 and 0.
        bool airborne = c.where == Where::Air || c.where == Where::Water;
        PresentedPlayer& p = Presented({0, airborne ? 5 : k_standingY, 0}, airborne);
        PlayerLean& lean = Lean(p);
        Frame(); // started, and probed where it is
        // Crouching and crawling begin on the ground, so their upright result comes from the state
        // and not from a lack of footing.
        EXPECT_EQ(p.isGrounded(), !airborne);
        Freeze(p);
        if (c.where == Where::Water) p.SetWet(true);
        if (c.where == Where::Crouching) p.states()->Change<CrouchPlayerState>();
        if (c.where == Where::Crawling) p.states()->Change<CrawlingPlayerState>();
        // Set after the state change, so that nothing done on entering a state can alter the speed
        // under test.
        p.velocity = c.velocity;
        Stick(c.h, c.v);
        EXPECT_NEAR(lean.TiltTarget(), c.tilt, 1e-3f);
        // The stick is not tied to one player, so it is released before the next case builds its
        // own.
        Stick(0, 0);
        engine::Destroy(p.gameObject());
        Frame();
    }
}

TEST_F(PlayerLeanTest, TheModelTurnsTheShorterWayAndSettlesOnTheTarget) {
    Floor();
    PresentedPlayer& p = Presented({0, k_standingY, 0});
    PlayerLean& lean = Lean(p);
    lean.maxTilt = 10; // a quarter turn of stick against the motion asks for +10
    Freeze(p);
    p.velocity = {4, 0, 0};
    Stick(0, 1);
    Model(p).setLocalEulerAngles({0, 0, 350});
    float z = 350;
    for (int i = 0; i < 120; ++i) {
        Frame();
        float now = Model(p).localEulerAngles().z;
        // The signed shorter difference keeps the wrap from looking like a jump: from 359 to 1 it
        // is +2, where plain subtraction gives -358.
        float step = engine::Mathf::DeltaAngle(z, now);
        ASSERT_GE(step, 0.0f) << "frame " << i; // from 350 up through 0 to 10: +20, never -340
        z = now;
    }
    EXPECT_NEAR(engine::Mathf::DeltaAngle(z, 10), 0.0f, 1e-2f);
}

TEST_F(PlayerLeanTest, InTheAirTheModelStraightensSmoothly) {
    PresentedPlayer& p = Presented({0, 1, 0}, true);
    Lean(p);
    Freeze(p);
    Model(p).setLocalEulerAngles({0, 0, 15});
    float previous = 15;
    Frame();
    float first = Model(p).localEulerAngles().z;
    EXPECT_LT(first, 15.0f);
    EXPECT_GT(first, 5.0f); // a damped follow, not a snap
    for (int i = 0; i < 90; ++i) {
        Frame();
        // Brings the reading into a signed range, so a slight overshoot to 359 counts as -1 and
        // not as a huge rise.
        float z = engine::Mathf::DeltaAngle(0, Model(p).localEulerAngles().z);
        // The small slack forgives rounding once the angle has almost come to rest.
        ASSERT_LE(z, previous + 1e-4f);
        previous = z;
    }
    EXPECT_NEAR(previous, 0.0f, 0.05f);
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
