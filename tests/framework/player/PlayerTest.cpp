// The player entity: its verbs read the right tuning values, the jump rules (ground, extra jumps, grace
// time, the short hop), damage with knock-back on land and in water, death and respawn, the add-health
// operations, the slope and ledge responses, and the contact reactions (walls, pushing loose bodies).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PlayerWorld.h"
#include "engine/data/Registry.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "framework/core/Tags.h"
#include "framework/player/PlayerController.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

using engine::TimeControl;

// Reaches what only the player itself writes or calls.
class OpenPlayer : public Player {
public:
    // Sets the flag alone, with no water volume entered and no change to the swim state, so the
    // water branch of the damage code can be tried by itself.
    void SetOnWater(bool value) { m_onWater = value; }
    using Player::HandleHighLedge;
    using Player::HandleSlopeLimit;
};

class PlayerTest : public PlayerWorld {
protected:
    // A player on the floor that has run its first frame.
    OpenPlayer& Standing(Vector3 at = {0, k_standingY, 0}) {
        // Needs Floor() to have been called first. The helper does not check for ground, so
        // without one the player it returns is falling.
        OpenPlayer& p = MakePlayer<OpenPlayer>(at);
        Frame();
        return p;
    }
    // A player far above everything, airborne after its first frame.
    OpenPlayer& Airborne(Vector3 at = {50, 100, 50}) {
        OpenPlayer& p = MakePlayer<OpenPlayer>(at);
        // A new player starts out flagged as grounded; this frame's move finds nothing below and
        // clears the flag.
        Frame();
        EXPECT_FALSE(p.isGrounded());
        return p;
    }
};

// ---- verbs and their tuning values ----

TEST_F(PlayerTest, EachVerbReadsItsOwnTuningValues) {
    // Each row gives a starting velocity, one verb and the velocity it must leave after 0.1 s. The
    // numbers are chosen so that reading a neighbouring tuning value would give a different
    // result.
    struct Case {
        const char* name;
        bool airborne, run;
        Vector3 velocity;
        std::function<void(Player&)> verb;
        Vector3 expected;
    };
    const Vector3 x{1, 0, 0};
    // Rates are multiplied by the 0.1 s step: walking gains 13 x 0.1 = 1.3 and running 1.6. From
    // 5.9, walking would reach 7.2 and is capped at 6. Sideways speed is worn down by the turning
    // drag: running leaves 2 - 14 x 0.1 = 0.6, while walking would take off 2.8 and stops at 0.
    // Snapping sets -15 outright, without the step.
    const Case cases[] = {
        {.name = "walking acceleration",
         .airborne = false,
         .run = false,
         .velocity = {0, 0, 0},
         .verb = [&](Player& p) { p.Accelerate(x); },
         .expected = {1.3f, 0, 0}},
        {.name = "running acceleration",
         .airborne = false,
         .run = true,
         .velocity = {0, 0, 0},
         .verb = [&](Player& p) { p.Accelerate(x); },
         .expected = {1.6f, 0, 0}},
        {.name = "walking top speed",
         .airborne = false,
         .run = false,
         .velocity = {5.9f, 0, 0},
         .verb = [&](Player& p) { p.Accelerate(x); },
         .expected = {6, 0, 0}},
        {.name = "running top speed",
         .airborne = false,
         .run = true,
         .velocity = {7.4f, 0, 0},
         .verb = [&](Player& p) { p.Accelerate(x); },
         .expected = {7.5f, 0, 0}},
        {.name = "walking turning drag",
         .airborne = false,
         .run = false,
         .velocity = {0, 0, 2},
         .verb = [&](Player& p) { p.Accelerate(x); },
         .expected = {1.3f, 0, 0}},
        {.name = "running turning drag",
         .airborne = false,
         .run = true,
         .velocity = {0, 0, 2},
         .verb = [&](Player& p) { p.Accelerate(x); },
         .expected = {1.6f, 0, 0.6f}},
        {.name = "crawling",
         .airborne = false,
         .run = false,
         .velocity = {0, 0, 1},
         .verb = [&](Player& p) { p.CrawlingAccelerate(x); },
         .expected = {0.8f, 0, 0.7f}},
        {.name = "crawling top speed",
         .airborne = false,
         .run = false,
         .velocity = {2.4f, 0, 0},
         .verb = [&](Player& p) { p.CrawlingAccelerate(x); },
         .expected = {2.5f, 0, 0}},
        {.name = "swimming",
         .airborne = false,
         .run = false,
         .velocity = {0, 0, 1},
         .verb = [&](Player& p) { p.WaterAcceleration(x); },
         .expected = {0.4f, 0, 0.75f}},
        {.name = "deceleration",
         .airborne = false,
         .run = false,
         .velocity = {5, 0, 0},
         .verb = [](Player& p) { p.Decelerate(); },
         .expected = {2.2f, 0, 0}},
        {.name = "friction",
         .airborne = false,
         .run = false,
         .velocity = {5, 0, 0},
         .verb = [](Player& p) { p.Friction(); },
         .expected = {3.4f, 0, 0}},
        {.name = "gravity",
         .airborne = true,
         .run = false,
         .velocity = {0, 1, 0},
         .verb = [](Player& p) { p.Gravity(); },
         .expected = {0, 1 - 3.8f, 0}},
        {.name = "snap",
         .airborne = false,
         .run = false,
         .velocity = {0, 0, 0},
         .verb = [](Player& p) { p.SnapToGround(); },
         .expected = {0, -15, 0}},
    };
    OpenPlayer& grounded = MakePlayer<OpenPlayer>({0, 100, 0});
    // Must come before Airborne(), which runs a frame for the whole world. With its controller on,
    // this player would be found in mid-air at height 100 and lose the flag.
    grounded.controller()->setEnabled(false); // keeps its initial grounded flag
    OpenPlayer& airborne = Airborne();
    // Set after the last frame. From here the verbs are called by hand, so this step is the one
    // they all see.
    TimeControl::SetDeltaTime(0.1f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for every row, also to false, so a run button held for one case does not carry over
        // into the next.
        HoldX(c.run);
        // Gravity is tried on the player in the air and everything else, the snap included, on the
        // one still flagged as grounded.
        Player& p = c.airborne ? static_cast<Player&>(airborne) : grounded;
        p.velocity = c.velocity;
        c.verb(p);
        EXPECT_NEAR(p.velocity.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(p.velocity.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(p.velocity.z, c.expected.z, 1e-5f);
    }
}

TEST_F(PlayerTest, TurningRatesOnLandAndInWater) {
    struct Case {
        const char* name;
        std::function<void(Player&, Vector3)> turn;
        float degrees; // per 0.1 s
    };
    // The expected angles are the tuning rates over the step: 970 x 0.1 = 97 degrees on land and
    // 360 x 0.1 = 36 in water.
    const Case cases[] = {
        {.name = "on land", .turn = [](Player& p, Vector3 d) { p.FaceDirectionSmooth(d); }, .degrees = 97},
        {.name = "in water", .turn = [](Player& p, Vector3 d) { p.WaterFaceDirection(d); }, .degrees = 36},
    };
    OpenPlayer& p = Airborne();
    TimeControl::SetDeltaTime(0.1f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from +z. The target is a half turn away, further than either step
        // reaches, so the angle measured is the rate and not the distance to the target.
        p.transform().setRotation(Quaternion::identity());
        c.turn(p, Vector3{0, 0, -1});
        EXPECT_NEAR(Quaternion::Angle(p.transform().rotation(), Quaternion::identity()), c.degrees, 0.05f);
    }
}

// ---- jumps ----

TEST_F(PlayerTest, JumpsBeforeTheNextLandingCountTheFirstOne) {
    struct Case {
        const char* name;
        int multiJumps;
        int afterSecondPress, afterThirdPress;
    };
    // multiJumps includes the jump from the ground: with 1 the later presses do nothing, with 2
    // only the second one counts, and with 3 all of them do.
    const Case cases[] = {
        {.name = "one jump", .multiJumps = 1, .afterSecondPress = 1, .afterThirdPress = 1},
        {.name = "one more in the air", .multiJumps = 2, .afterSecondPress = 2, .afterThirdPress = 2},
        {.name = "two more", .multiJumps = 3, .afterSecondPress = 2, .afterThirdPress = 3}};
    Floor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tuning set is shared through the fixture, so the new limit holds for the player made
        // next.
        tuning->multiJumps = c.multiJumps;
        OpenPlayer& p = Standing();
        int jumps = 0;
        p.OnJump.AddListener([&] { ++jumps; });
        PressA();
        Frame();
        EXPECT_EQ(p.jumpCounter(), 1);
        EXPECT_EQ(jumps, 1);
        // The exact match also shows that no gravity is taken off in the frame of the jump. One
        // step of it would already leave 17 - 38 / 60, about 16.4.
        EXPECT_EQ(p.velocity.y, tuning->maxJumpHeight); // a take-off speed, set as it is
        EXPECT_FALSE(p.isGrounded());

        // The second press comes six frames, or 0.1 s, after take-off, inside the 0.15 s of grace.
        // The one-jump row still expects no jump, so the grace time must not serve a player who
        // left the ground by jumping.
        Frames(5);
        PressA();
        Frame();
        EXPECT_EQ(p.jumpCounter(), c.afterSecondPress);
        EXPECT_EQ(jumps, c.afterSecondPress);
        if (c.afterSecondPress == 2) {
            EXPECT_EQ(p.velocity.y, tuning->maxJumpHeight);
        } else {
            // The press was ignored, so the speed is what gravity has left of the 17.
            EXPECT_LT(p.velocity.y, tuning->maxJumpHeight);
        }

        Frames(5);
        PressA();
        Frame();
        EXPECT_EQ(p.jumpCounter(), c.afterThirdPress);

        // Landing resets the count.
        for (int i = 0; i < 300 && !p.isGrounded(); ++i)
            Frame();
        // The wait above gives up after 300 frames, five seconds, so a player that fails to land
        // ends the test here instead of hanging it.
        ASSERT_TRUE(p.isGrounded());
        EXPECT_EQ(p.jumpCounter(), 0);
        // The next case puts its player on the same spot, so this one has to be gone first. The
        // frame after the call carries the removal out.
        engine::Destroy(p.gameObject());
        Frame();
    }
}

TEST_F(PlayerTest, AGraceJumpGoesShortlyAfterLeavingTheGroundOnly) {
    struct Case {
        const char* name;
        int framesLater; // at 60 frames per second
        bool jumps;
    };
    // The two times lie on either side of the 0.15 s threshold: 6 / 60 = 0.1 s is inside and 12 /
    // 60 = 0.2 s is outside.
    const Case cases[] = {{.name = "0.1 s later", .framesLater = 6, .jumps = true},
                          {.name = "0.2 s later", .framesLater = 12, .jumps = false}};
    Floor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPlayer& p = Standing();
        // The floor gone from under its feet, without a jump: the counter stays at 0.
        p.transform().setPosition({0, 50, 0});
        // The move alone does not change the grounded flag; this frame's step finds no floor and
        // records the leaving.
        Frame();
        ASSERT_FALSE(p.isGrounded());
        float left = p.lastGroundTime();
        // One frame fewer than the case asks for, because the frame that reads the press counts
        // too: 5 + 1 = 6, checked against the clock below.
        Frames(c.framesLater - 1);
        PressA();
        Frame(); // the press is read in this frame
        EXPECT_NEAR(engine::Time::time() - left, c.framesLater * k_dt, 1e-4f);
        // A late press leaves the counter at 0: walking off an edge does not turn the unused
        // ground jump into one in the air.
        EXPECT_EQ(p.jumpCounter(), c.jumps ? 1 : 0);
        if (c.jumps) {
            EXPECT_EQ(p.velocity.y, tuning->maxJumpHeight);
        } else {
            EXPECT_LT(p.velocity.y, 0.0f);
        }
        engine::Destroy(p.gameObject());
        Frame();
    }
}

TEST_F(PlayerTest, ReleasingJumpEarlyCutsTheRise) {
    struct Case {
        const char* name;
        bool jumpFirst;
        int framesBeforeRelease;
        float startSpeed; // used when not jumping
        bool cut;
    };
    // From 17, four frames of gravity leave 17 - 4 x 38 / 60 = 14.5, above the cut at 10. Fourteen
    // frames leave about 8.1, so cutting to 10 would speed the player up and must not happen. The
    // last row rises at 14 with no jump counted, so that rise is not the button's to shorten.
    const Case cases[] = {
        {.name = "still rising fast (about 14)",
         .jumpFirst = true,
         .framesBeforeRelease = 4,
         .startSpeed = 0,
         .cut = true},
        {.name = "already slower than the cut (about 8)",
         .jumpFirst = true,
         .framesBeforeRelease = 14,
         .startSpeed = 0,
         .cut = false},
        {.name = "no jump made",
         .jumpFirst = false,
         .framesBeforeRelease = 0,
         .startSpeed = 14,
         .cut = false},
    };
    Floor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPlayer& p = c.jumpFirst ? Standing() : Airborne();
        if (c.jumpFirst) {
            PressA();
            Frame();
            ASSERT_EQ(p.jumpCounter(), 1);
            Frames(c.framesBeforeRelease);
        } else {
            // The speed is written directly rather than through Jump(), so the jump counter stays
            // at 0.
            p.velocity = {0, c.startSpeed, 0};
        }
        float before = p.velocity.y;
        ReleaseA();
        Frame();
        // What an ordinary frame would leave: the speed before it less one step of gravity, 38 /
        // 60 or about 0.63.
        float fallen = before - tuning->gravity * k_dt;
        if (c.cut) {
            // The cut sets the speed to exactly 10, with no gravity taken off in the same frame.
            EXPECT_EQ(p.velocity.y, tuning->minJumpHeight);
        } else {
            EXPECT_NEAR(p.velocity.y, fallen, 1e-4f);
        }
        // Checks the case itself: gravity alone would have left more than 10 (about 13.8), so the
        // 10 found above can only come from the cut.
        if (c.cut) {
            EXPECT_GT(fallen, tuning->minJumpHeight);
        }
        engine::Destroy(p.gameObject());
        Frame();
    }
}

TEST_F(PlayerTest, JumpVerbsSetSpeedsAndCount) {
    OpenPlayer& p = Airborne();
    int jumps = 0;
    p.OnJump.AddListener([&] { ++jumps; });
    p.velocity = {2, -4, 3};
    p.Jump(15.0f);
    // Jump() replaces only the vertical speed and keeps the run-up of 2 and 3.
    EXPECT_EQ(p.velocity, (Vector3{2, 15, 3}));
    p.DirectionalJump({0, 0, -1}, 12.0f, 8.0f);
    // DirectionalJump() takes the direction, then the upward speed, then the lateral one. It
    // replaces all three components: the old 2 and 3 are gone, and 8 along -z is left.
    EXPECT_EQ(p.velocity, (Vector3{0, 12, -8}));
    // Both verbs add to the counter and raise the event, here without any landing between them.
    // They count jumps but do not limit them, so a caller has to check the limit first.
    EXPECT_EQ(p.jumpCounter(), 2);
    EXPECT_EQ(jumps, 2);
    p.ResetJumps();
    EXPECT_EQ(p.jumpCounter(), 0);
}

// ---- damage, death, respawn ----

class DamageTest : public PlayerTest {
protected:
    // Kept in the order of arrival, so a test can tell "hurt" before "die" from the reverse. Tests
    // that loop over cases must clear it themselves.
    std::vector<std::string> events;
    // The floor is in place before any test calls Ready(), whose player has to stand on something.
    void SetUp() override { Floor(); }
    OpenPlayer& Ready(Vector3 facing) {
        OpenPlayer& p = Standing();
        RunUntil(1.0f); // past the cool-down a fresh Health starts with
        // Turned after the waiting is done. The knock-back is measured against this facing, so the
        // tests rely on it being exact when the damage arrives.
        p.FaceDirection(facing);
        p.OnHurt.AddListener([this] { events.push_back("hurt"); });
        p.OnDie.AddListener([this] { events.push_back("die"); });
        return p;
    }
};

TEST_F(DamageTest, OnLandTheKnockBackThrowsBackwardsAndUp) {
    struct Case {
        const char* name;
        Vector3 facing, lateral;
    };
    // The throw is 5 straight against the facing: facing +z gives -5 in z, facing +x gives -5 in
    // x. The upward 10 is the same in both.
    const Case cases[] = {{.name = "facing +z", .facing = {0, 0, 1}, .lateral = {0, 0, -5}},
                          {.name = "facing +x", .facing = {1, 0, 0}, .lateral = {-5, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        OpenPlayer& p = Ready(c.facing);
        p.ApplyDamage(1);
        EXPECT_EQ(p.health()->current(), 2);
        EXPECT_NEAR(p.velocity.x, c.lateral.x, 1e-5f);
        EXPECT_NEAR(p.velocity.z, c.lateral.z, 1e-5f);
        EXPECT_EQ(p.velocity.y, 10.0f);
        EXPECT_TRUE(In<HurtPlayerState>(p));
        EXPECT_EQ(events, (std::vector<std::string>{"hurt"}));

        // Within the cool-down: nothing at all.
        p.velocity = {1, 2, 3};
        // Leaving the hurt state by hand makes a second hurt visible: if the hit were not ignored,
        // the state would change back and the odd velocity would be overwritten.
        p.states()->Change<IdlePlayerState>();
        p.ApplyDamage(1);
        EXPECT_EQ(p.health()->current(), 2);
        EXPECT_EQ(p.velocity, (Vector3{1, 2, 3}));
        EXPECT_TRUE(In<IdlePlayerState>(p));
        EXPECT_EQ(events.size(), 1u);
        engine::Destroy(p.gameObject());
        Frame();
    }
}

TEST_F(DamageTest, DamageThatEmptiesTheHealthHurtsThenKills) {
    OpenPlayer& p = Ready({0, 0, 1});
    p.health()->Set(1);
    // More damage than there is health: 3 from 1 leaves it empty, and a single hit raises both
    // events, the hurt one first.
    p.ApplyDamage(3);
    EXPECT_TRUE(p.health()->isEmpty());
    EXPECT_EQ(events, (std::vector<std::string>{"hurt", "die"}));
    // Empty: further damage is ignored silently.
    RunUntil(engine::Time::time() + 1.5f);
    // The cool-down from the first hit is over by now, so what turns this one away is the empty
    // health.
    p.velocity = {1, 2, 3};
    p.ApplyDamage(1);
    EXPECT_EQ(p.velocity, (Vector3{1, 2, 3}));
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(DamageTest, InWaterOnlyTheKnockBack) {
    OpenPlayer& p = Ready({0, 0, 1});
    p.SetOnWater(true);
    p.velocity = {0, -1, 0};
    p.ApplyDamage(1);
    EXPECT_EQ(p.health()->current(), 2);
    // Only the lateral part is replaced, by 5 against the facing. The sinking speed of -1 stays,
    // so there is no upward throw in water.
    EXPECT_EQ(p.velocity, (Vector3{0, -1, -5}));
    // The hurt state is one that ends on landing, so a player in water is not put into it.
    EXPECT_TRUE(In<IdlePlayerState>(p));
    EXPECT_EQ(events, (std::vector<std::string>{"hurt"}));
}

TEST_F(DamageTest, HurtLandsInIdleOrInDeath) {
    struct Case {
        const char* name;
        int hitPoints;
        bool dies;
    };
    // The counts are those before a hit of 1: from 2 one point is left and the player lands in
    // idle, from 1 none is left and it lands dead.
    const Case cases[] = {{.name = "one hit point left after it", .hitPoints = 2, .dies = false},
                          {.name = "no hit point left", .hitPoints = 1, .dies = true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPlayer& p = Ready({0, 0, 1});
        p.health()->Set(c.hitPoints);
        p.ApplyDamage(1);
        int frames = 0;
        // The frame limit, two seconds, keeps a hurt state that does not end from looping forever.
        // The arc itself lasts about 2 x 10 / 38 = 0.53 s, or some 32 frames.
        while (In<HurtPlayerState>(p) && frames < 120) {
            Frame();
            ++frames;
        }
        EXPECT_GT(frames, 20); // a real arc: up at 10, down under gravity 38
        EXPECT_TRUE(p.isGrounded());
        if (!c.dies) {
            EXPECT_TRUE(In<IdlePlayerState>(p));
        } else {
            ASSERT_TRUE(In<DiePlayerState>(p));
            // The dead player slows with friction, comes to rest and stays dead.
            float before = p.lateralVelocity().magnitude();
            Frame();
            // One frame of friction takes off 16 / 60, about 0.27. From the knock-back's 5 the
            // player is at rest after some 19 frames, well within the 60 run next.
            EXPECT_NEAR(p.lateralVelocity().magnitude(), before - tuning->friction * k_dt, 1e-4f);
            Frames(60);
            EXPECT_EQ(p.lateralVelocity(), Vector3::zero());
            EXPECT_TRUE(In<DiePlayerState>(p));
        }
        engine::Destroy(p.gameObject());
        Frame();
    }
}

TEST_F(DamageTest, DieEmptiesTheHealthWithoutChangingState) {
    OpenPlayer& p = Ready({0, 0, 1});
    // Called directly, without damage: only the die event is raised, there is no hurt event, and
    // the state is left to whoever called it.
    p.Die();
    EXPECT_TRUE(p.health()->isEmpty());
    EXPECT_EQ(events, (std::vector<std::string>{"die"}));
    EXPECT_TRUE(In<IdlePlayerState>(p));
}

TEST_F(DamageTest, RespawnRefillsMovesStopsAndIdles) {
    OpenPlayer& p = Ready({1, 0, 0});
    p.transform().setPosition({3, 5, 7});
    // Leaves 1 of 3 hit points. With the shifted position, the death state and the speed below,
    // everything Respawn() has to restore starts out different from its expected value.
    p.ApplyDamage(2);
    p.states()->Change<DiePlayerState>();
    p.velocity = {4, 5, 6};
    // Before any respawn point: the start pose (where the player was made, upright and facing +z), not the
    // origin, which on most levels is inside the floor or over the void.
    p.Respawn();
    EXPECT_EQ(p.transform().position(), (Vector3{0, k_standingY, 0}));
    EXPECT_LT(Quaternion::Angle(p.transform().rotation(), Quaternion::identity()), 1e-3f);
    EXPECT_EQ(p.health()->current(), 3);
    EXPECT_TRUE(In<IdlePlayerState>(p));
    EXPECT_EQ(p.velocity, Vector3::zero()); // the death's speed is not carried into the new life

    Quaternion q = Quaternion::Euler(0, 90, 0);
    p.SetRespawn({1, 2, 3}, q);
    // A fast fall, and this time no damage: the velocity must be cleared whatever the player was
    // doing when it was sent back.
    p.velocity = {0, -67, 5};
    p.Respawn();
    EXPECT_EQ(p.velocity, Vector3::zero());
    EXPECT_EQ(p.transform().position(), (Vector3{1, 2, 3}));
    EXPECT_LT(Quaternion::Angle(p.transform().rotation(), q), 1e-3f);
}

TEST_F(DamageTest, AddHealthFromCodeAndFromASceneBinding) {
    OpenPlayer& p = Ready({0, 0, 1});
    PlayerController& controller = host.world().CreateGameObject("Pickups").AddComponent<PlayerController>();
    p.health()->Set(1);
    // Without an amount one point is added, so 1 becomes 2. The call below would make 7 and stops
    // at the maximum of 3.
    controller.AddHealth(p);
    EXPECT_EQ(p.health()->current(), 2);
    controller.AddHealth(p, 5);
    EXPECT_EQ(p.health()->current(), 3); // clamped to max

    // What a scene event binding does: the player named by its component's id; any other object is ignored.
    const engine::TypeEntry* type = engine::Registry::Find("PlayerController");
    ASSERT_NE(type, nullptr);
    // The two forms are registered under separate names, because a binding looks a method up by
    // its name alone.
    const engine::MethodInfo* one = type->FindMethod("AddHealth");
    const engine::MethodInfo* some = type->FindMethod("AddHealthAmount");
    // Both entries are followed below, so the test stops here if either name is not registered.
    ASSERT_TRUE(one && some);
    p.health()->Set(0);
    // Goes through the registered function as an event does, with the argument as a plain handle.
    // Health of 0 is raised to 1 like any other value.
    one->bound.invoke(controller, {engine::BindingValue(p.handle())}, one->bound.method);
    EXPECT_EQ(p.health()->current(), 1);
    some->bound.invoke(controller, {engine::BindingValue(p.handle()), engine::BindingValue(-1)},
                       some->bound.method);
    EXPECT_EQ(p.health()->current(), 2); // a negative amount still adds
    // This is the handle of the player's object, not of its Player component. It is ignored,
    // although the object does carry one, and the health stays at 2.
    one->bound.invoke(controller, {engine::BindingValue(p.gameObject().handle())}, one->bound.method);
    EXPECT_EQ(p.health()->current(), 2);
}

// ---- slope and ledge responses ----

TEST_F(PlayerTest, SteepGroundAndHighLedgesMoveTheControllerNotTheVelocity) {
    struct Case {
        const char* name;
        std::function<void(OpenPlayer&, const engine::RaycastHit&)> hook;
        Vector3 normal, contact; // contact relative to the player's position
        Vector3 expectedMove;    // per 0.1 s
    };
    // At 60 degrees the normal is about (0.87, 0.5, 0). Downhill is that turned a quarter: (0.5,
    // -0.87, 0), which is one unit long and so equals the expected slide.
    const float s = std::sin(60 * engine::Mathf::Deg2Rad), co = std::cos(60 * engine::Mathf::Deg2Rad);
    // A flat normal has no downhill direction, so the second row must give no movement at all
    // rather than a broken one. For the ledge, cross(d, up) is (0, 0, 0.4) and crossing d with
    // that gives (-0.36, -0.16, 0): back from the edge and down, scaled by 3.8.
    const Case cases[] = {
        // slideForce 10 for 0.1 s: one unit down the slope, whose normal leans toward +x.
        {.name = "a 60-degree slope",
         .hook = [](OpenPlayer& p, const engine::RaycastHit& h) { p.HandleSlopeLimit(h); },
         .normal = {s, co, 0},
         .contact = {},
         .expectedMove = Vector3{co, -s, 0}},
        {.name = "a degenerate slope report",
         .hook = [](OpenPlayer& p, const engine::RaycastHit& h) { p.HandleSlopeLimit(h); },
         .normal = {0, 1, 0},
         .contact = {},
         .expectedMove = Vector3{}},
        // gravity 38 for 0.1 s: cross(d, cross(d, up)) x 3.8 with d = (0.4, -0.9, 0).
        {.name = "a ledge ahead and below the middle",
         .hook = [](OpenPlayer& p, const engine::RaycastHit& h) { p.HandleHighLedge(h); },
         .normal = {0, 1, 0},
         .contact = {0.4f, -0.9f, 0},
         .expectedMove = Vector3{-0.36f * 3.8f, -0.16f * 3.8f, 0}},
    };
    OpenPlayer& p = Airborne();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimeControl::SetDeltaTime(0.1f);
        p.velocity = {1, 2, 3};
        // Read again for each case, because the hook before has already moved the player. The
        // hooks move it at once; no frame runs in this loop.
        Vector3 start = p.transform().position();
        engine::RaycastHit hit;
        hit.normal = c.normal;
        hit.point = start + c.contact;
        c.hook(p, hit);
        Vector3 moved = p.transform().position() - start;
        EXPECT_NEAR(moved.x, c.expectedMove.x, 1e-3f);
        EXPECT_NEAR(moved.y, c.expectedMove.y, 1e-3f);
        EXPECT_NEAR(moved.z, c.expectedMove.z, 1e-3f);
        // The velocity must come out untouched. If the slide were added to it, the player would go
        // on sliding after leaving the slope.
        EXPECT_EQ(p.velocity, (Vector3{1, 2, 3}));
    }
}

// ---- contacts ----

TEST_F(PlayerTest, WhichContactsStartAWallDrag) {
    // The defaults describe an airborne player falling onto a plain wall with everything allowed,
    // so each row names only what differs. 'drags' has no default and is given in every row.
    struct Case {
        const char* name;
        Vector3 normal;
        float vy = -2;
        bool grounded = false;
        const char* tag = "Untagged";
        bool canWallDrag = true, canPoleClimb = true, emptyHealth = false;
        bool drags;
    };
    const Vector3 n2{-0.9798f, 0.2f, 0}, n3{-0.9539f, 0.3f, 0};
    // Dragging needs a normal whose y is above 0 and below 0.5, a vertical speed of 0 or less, a
    // player in the air with health left, and the ability switched on. Enemies are excluded by
    // their tag, and poles too, but only while climbing is on: with it off, a pole is a wall like
    // any other.
    const Case cases[] = {
        {.name = "leaning wall (y 0.2) while falling", .normal = n2, .drags = true},
        {.name = "leaning wall (y 0.3) while falling", .normal = n3, .drags = true},
        {.name = "sideways at the top of an arc (vy 0)", .normal = n3, .vy = 0, .drags = true},
        {.name = "a vertical face (y 0)", .normal = {-1, 0, 0}, .drags = false},
        {.name = "exactly 0.5", .normal = {-0.866f, 0.5f, 0}, .drags = false},
        {.name = "floor-like (y 0.7)", .normal = {-0.714f, 0.7f, 0}, .drags = false},
        {.name = "a face turned down (y -0.2)", .normal = {-0.9798f, -0.2f, 0}, .drags = false},
        {.name = "rising", .normal = n2, .vy = 2, .drags = false},
        {.name = "standing on the ground", .normal = n2, .grounded = true, .drags = false},
        {.name = "wall drag switched off", .normal = n2, .canWallDrag = false, .drags = false},
        {.name = "a climbable pole", .normal = n2, .tag = Tags::Pole, .drags = false},
        {.name = "a pole while climbing is off",
         .normal = n2,
         .tag = Tags::Pole,
         .canPoleClimb = false,
         .drags = true},
        {.name = "an enemy", .normal = n2, .tag = Tags::Enemy, .drags = false},
        {.name = "no hit points", .normal = n2, .emptyHealth = true, .drags = false},
    };
    Floor();
    // Ten units away from the airborne player, so the two do not really touch: every contact in
    // this test is a report filled in by hand.
    engine::GameObject& wall = Box("Wall", {60, 100, 50}, {1, 10, 10});
    OpenPlayer& inAir = Airborne();
    OpenPlayer& onFloor = Standing({-20, k_standingY, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPlayer& p = c.grounded ? onFloor : inAir;
        // No frame runs inside the loop, so both players keep the grounded flag they had before
        // it. This catches a case set up on the wrong one.
        ASSERT_EQ(p.isGrounded(), c.grounded);
        wall.tag = c.tag;
        tuning->canWallDrag = c.canWallDrag;
        tuning->canPoleClimb = c.canPoleClimb;
        if (c.emptyHealth) p.health()->Set(0);
        // Undoes a drag started by the row before, which would otherwise look like a drag in this
        // one.
        p.states()->Change<FallPlayerState>();
        // The last wall normal is kept between cases, so a refused contact is checked against the
        // value from before and not against zero.
        Vector3 before = p.lastWallNormal();
        p.velocity = {3, c.vy, 0};

        engine::ControllerColliderHit hit;
        hit.controller = p.controller();
        hit.collider = wall.GetComponent<engine::Collider>();
        hit.gameObject = &wall;
        hit.transform = &wall.transform();
        hit.normal = c.normal;
        hit.point = p.transform().position() + Vector3{0.5f, 0, 0};
        hit.moveDirection = {1, 0, 0};
        p.OnControllerColliderHit(hit);

        EXPECT_EQ(In<WallDragPlayerState>(p), c.drags);
        if (c.drags) {
            EXPECT_EQ(p.lastWallNormal(), c.normal);
            EXPECT_EQ(p.velocity, Vector3::zero());
            // The normal also leans upward, but the player turns only about the vertical: the
            // forward direction is level, with no trace of the 0.2 or 0.3.
            EXPECT_NEAR(Vector3::Dot(p.transform().forward(), {-1, 0, 0}), 1.0f, 1e-5f); // away from the wall
        } else {
            EXPECT_EQ(p.lastWallNormal(), before);
        }
        // Refills what the empty-health row took away, so that the rows do not depend on their
        // order.
        p.health()->Reset();
    }
}

TEST_F(PlayerTest, PushingLooseBodiesThatStandInTheWay) {
    struct Case {
        const char* name;
        float size, gap;
        bool pushed;
    };
    // The gap is counted from half a unit ahead of the player's centre, where the contact is
    // reported. With 0.1 the crate's near face is 0.6 away, with 0.6 it is 1.1 away. The second
    // crate is as near as the first, but its top is only 0.2 above the floor.
    const Case cases[] = {
        {.name = "a crate in the way", .size = 1.0f, .gap = 0.1f, .pushed = true},
        {.name = "a crate lower than the step", .size = 0.2f, .gap = 0.1f, .pushed = false},
        {.name = "a crate out of the probe's reach", .size = 1.0f, .gap = 0.6f, .pushed = false},
    };
    Floor();
    OpenPlayer& p = Standing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the player back on the starting spot, since the frame that ends each case may have
        // moved it and the gaps are measured from here.
        p.transform().setPosition({0, k_standingY, 0});
        engine::GameObject& crate =
            Box("Crate", {0, c.size * 0.5f, 0.5f + c.gap + c.size * 0.5f}, {c.size, c.size, c.size});
        engine::Rigidbody& body = crate.AddComponent<engine::Rigidbody>();
        body.setMass(2.0f);
        body.setVelocity(Vector3::zero());
        TimeControl::SetDeltaTime(0.1f);
        // The downward 15 is what snapping to the ground leaves on a walking player. It is there
        // to show that only the lateral 3 is passed on and that the crate is not pressed down.
        p.velocity = {0, -15, 3};

        engine::ControllerColliderHit hit;
        hit.controller = p.controller();
        hit.collider = crate.GetComponent<engine::Collider>();
        // The push goes to the body named in the report, so the report has to carry it along with
        // the collider.
        hit.rigidbody = &body;
        hit.gameObject = &crate;
        hit.transform = &crate.transform();
        hit.normal = {0, 0, -1};
        hit.point = p.transform().position() + Vector3{0, 0, 0.5f};
        hit.moveDirection = {0, 0, 1};
        p.OnControllerColliderHit(hit);

        // lateral velocity x pushForce / mass x dt
        Vector3 expected = c.pushed ? Vector3{0, 0, 3 * 4 / 2.0f * 0.1f} : Vector3::zero();
        // With the numbers put in, a pushed crate gains 3 x 4 / 2 x 0.1 = 0.6 along z. It started
        // at rest, so its whole velocity comes from this one contact.
        EXPECT_NEAR(body.velocity().x, expected.x, 1e-5f);
        EXPECT_NEAR(body.velocity().y, expected.y, 1e-5f);
        EXPECT_NEAR(body.velocity().z, expected.z, 1e-5f);
        engine::Destroy(crate);
        // Stopped before the frame that removes the crate, so that frame does not carry the player
        // forward with the speed set for this case.
        p.velocity = Vector3::zero();
        Frame();
    }
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
