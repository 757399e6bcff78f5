// Water and swimming: entering (only once the position is inside, keeping a third of the speed), floating
// at the surface, swimming and slowing, the water jump with and without diving, leaving the water, swimming
// out through a side, back into deep water off a shelf, two touching volumes as one pool, splashes (one per
// entry of the player), dying in the water, and loose bodies kept afloat.
#include <gtest/gtest.h>

#include <string>

#include "LevelWorld.h"
#include "engine/audio/Audio.h"
#include "engine/data/Assets.h"
#include "engine/physics/Rigidbody.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

constexpr float k_top = 10.0f; // the surface of the test pool, which fills y 0 to 10

class SwimTest : public LevelWorld {
protected:
    Water* water = nullptr;

    void SetUp() override {
        std::string error;
        splashIn = engine::Assets::Load<engine::AudioClip>("sounds/splash_in.wav", &error);
        splashOut = engine::Assets::Load<engine::AudioClip>("sounds/splash_out.wav", &error);
        ASSERT_TRUE(splashIn && splashOut) << error;
        water = &MakeWater({0, 5, 0}, {20, 10, 20});
        water->enterClip = splashIn;
        water->exitClip = splashOut;
        engine::Audio::ClearHistory();
    }

    // A player put into the water at 'at' and held there at rest, swimming. It is made high above the water
    // first: a new player counts as standing until its first ground probe, and one standing at the surface
    // would walk out at once.
    Player& Swimming(Vector3 at) {
        Player& p = MakePlayer(at + Vector3{0, 50, 0});
        Frame();
        p.transform().setPosition(at);
        for (int i = 0; i < 5 && !p.onWater(); ++i)
            Frame();
        EXPECT_TRUE(p.onWater());
        EXPECT_TRUE(In<SwimPlayerState>(p)) << StateOf(p).name();
        EXPECT_EQ(p.water(), water);
        p.transform().setPosition(at);
        p.velocity = Vector3::zero();
        return p;
    }

    static int Played(const engine::Ref<engine::AudioClip>& clip) {
        int n = 0;
        for (const engine::PlayedSound& s : engine::Audio::history())
            if (s.clip == clip) ++n;
        return n;
    }

    engine::Ref<engine::AudioClip> splashIn, splashOut;
};

TEST_F(SwimTest, TouchingDoesNotEnterAPositionInsideDoesAndKeepsAThirdOfTheSpeed) {
    tuning->gravity = 0; // the fall keeps exactly the speed it is given
    // The capsule reaches 0.4 into the water; its position is above the surface.
    Player& p = MakePlayer(Vector3{0, k_top + 0.6f, 0});
    Frames(10);
    EXPECT_FALSE(p.onWater());
    EXPECT_TRUE(In<FallPlayerState>(p));
    EXPECT_EQ(Played(splashIn), 0);

    p.velocity = {0, -20, 0};
    int frames = 0;
    while (!p.onWater() && frames < 10) {
        Frame();
        ++frames;
    }
    ASSERT_TRUE(p.onWater());
    EXPECT_TRUE(In<SwimPlayerState>(p));
    EXPECT_LE(p.transform().position().y, k_top + 0.6f - 20 * k_dt); // it entered once it was inside
    // 20 x 0.35 on entering, then the first step's buoyancy.
    EXPECT_NEAR(p.velocity.y, -7 + tuning->waterUpwardsForce * k_dt, 1e-4f);
    Frame();
    EXPECT_NEAR(p.velocity.y, -7 + 2 * tuning->waterUpwardsForce * k_dt, 1e-4f);
    EXPECT_EQ(Played(splashIn), 1);
}

TEST_F(SwimTest, AtTheSurfaceThePlayerFloatsWithNoVerticalSpeedAtAll) {
    Player& p = Swimming({0, k_top, 0}); // the surface counts as inside
    for (int i = 0; i < 60; ++i) {
        Frame();
        ASSERT_EQ(p.velocity.y, 0.0f) << "frame " << i;
        ASSERT_EQ(p.transform().position().y, k_top) << "frame " << i;
    }
    EXPECT_TRUE(p.onWater());
}

TEST_F(SwimTest, BelowTheSurfaceBuoyancyLiftsAndDivingPullsDown) {
    struct Case {
        const char* name;
        bool dive;
        float perStep; // velocity.y change per frame
    };
    const Case cases[] = {{.name = "buoyancy", .dive = false, .perStep = 8 * k_dt},
                          {.name = "diving against it", .dive = true, .perStep = (8 - 15) * k_dt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = Swimming({0, 5, 0});
        HoldX(c.dive);
        Frame();
        EXPECT_NEAR(p.velocity.y, c.perStep, 1e-5f);
        Frame();
        EXPECT_NEAR(p.velocity.y, 2 * c.perStep, 1e-5f);
        HoldX(false);
        engine::Destroy(p.gameObject());
        Frame();
    }
}

TEST_F(SwimTest, TheStickReleasedSlowsTheSwimmerAnyStickInputOnlyAccelerates) {
    struct Case {
        const char* name;
        float h, v;
        Vector3 after;
    };
    const float acc = 4 * k_dt, dec = 3 * k_dt, drag = 2.5f * k_dt;
    const Case cases[] = {
        {.name = "released: swimDeceleration", .h = 0, .v = 0, .after = {3 - dec, 0, 0}},
        {.name = "along the motion: swimAcceleration", .h = 1, .v = 0, .after = {3 + acc, 0, 0}},
        {.name = "across the motion: turning drag, no deceleration",
         .h = 0,
         .v = 1,
         .after = {3 - drag, 0, acc}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = Swimming({0, k_top, 0});
        p.velocity = {3, 0, 0};
        Stick(c.h, c.v);
        Frame();
        EXPECT_NEAR(p.velocity.x, c.after.x, 1e-5f);
        EXPECT_NEAR(p.velocity.z, c.after.z, 1e-5f);
        Stick(0, 0);
        engine::Destroy(p.gameObject());
        Frame();
    }
}

TEST_F(SwimTest, TheWaterJumpLeavesTheWaterOnceThePointBelowThePlayerIsOut) {
    struct Case {
        const char* name;
        bool dive;
        float vertical;
    };
    const Case cases[] = {{.name = "jump", .dive = false, .vertical = 15},
                          {.name = "jump with dive held", .dive = true, .vertical = 15 - 15 * k_dt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Audio::ClearHistory();
        Player& p = Swimming({0, k_top, 0});
        HoldX(c.dive);
        PressA();
        Frame();
        ReleaseA();
        HoldX(false);
        EXPECT_TRUE(In<FallPlayerState>(p));
        EXPECT_NEAR(p.velocity.y, c.vertical, 1e-4f);
        EXPECT_EQ(p.jumpCounter(), 1);
        // The flag stays while the point 0.25 below the position (where it stood at the physics step) is in
        // the box; it goes, with the exit splash, once that point is out.
        int frames = 0;
        while (p.onWater() && frames < 60) {
            float before = p.transform().position().y;
            Frame();
            ++frames;
            if (before - water->exitOffset <= k_top) {
                ASSERT_TRUE(p.onWater()) << "frame " << frames;
            }
            if (!p.onWater()) {
                EXPECT_GT(before - water->exitOffset, k_top);
            }
        }
        EXPECT_FALSE(p.onWater());
        EXPECT_EQ(Played(splashOut), 1);
        EXPECT_TRUE(In<FallPlayerState>(p));
        engine::Destroy(p.gameObject());
        Frame();
    }
}

// Out through a side of the box the swimmer is out of the water: over nothing it falls, and where a shore
// lies just under its feet it steps down onto it and walks on.
TEST_F(SwimTest, OutThroughASideTheSwimmerFallsOrWalksOntoAShore) {
    struct Case {
        const char* name;
        bool shore;
        std::type_index after; // half a second after leaving the water, the stick still held
    };
    const Case cases[] = {
        {.name = "nothing beyond the side: falls", .shore = false, .after = typeid(FallPlayerState)},
        {.name = "a shore just under the feet: walks out", .shore = true, .after = typeid(WalkPlayerState)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* shore = nullptr;
        // Its top 0.05 below the feet of a player floating at the surface.
        if (c.shore) shore = &Box("Shore", {15, k_top - 1.05f - 2, 0}, {9, 4, 20});
        Player& p = Swimming({9, k_top, 0});
        Stick(1, 0);
        for (int i = 0; i < 120 && In<SwimPlayerState>(p); ++i)
            Frame();
        EXPECT_FALSE(In<SwimPlayerState>(p));
        EXPECT_FALSE(p.onWater());
        EXPECT_GT(p.transform().position().x, 10.0f); // out through the box's side
        EXPECT_NEAR(p.transform().position().y, k_top, 0.06f);
        Frames(30);
        EXPECT_EQ(StateOf(p), c.after) << StateOf(p).name();
        if (c.shore) {
            EXPECT_TRUE(p.isGrounded());
            EXPECT_NEAR(p.transform().position().y, k_top - 0.05f, 0.06f);
        } else {
            EXPECT_LT(p.transform().position().y, k_top - 2.0f) << "swimming on air";
        }
        Stick(0, 0);
        engine::Destroy(p.gameObject());
        if (shore) engine::Destroy(*shore);
        Frame();
    }
}

// A shelf inside the pool: a swimmer walks up onto it (its position at the surface, the point below it still
// in the water, so it stays in), then goes back into deep water by walking or jumping off; there it swims
// again instead of sinking to the floor. On the shelf, standing, it does not.
TEST_F(SwimTest, AFlaggedPlayerBackInDeepWaterSwimsAgain) {
    enum class Off { Stay, Walk, Jump };
    struct Case {
        const char* name;
        Off off;
    };
    const Case cases[] = {
        {.name = "standing on the shelf walks, in the water", .off = Off::Stay},
        {.name = "walked back off the shelf", .off = Off::Walk},
        {.name = "jumped off the shelf", .off = Off::Jump},
    };
    engine::GameObject& floor = Floor();
    // Its top 1 below the surface: the standing player's position 0.005 above the surface.
    engine::GameObject& shelf = Box("Shelf", {6, (k_top - 1) * 0.5f, 0}, {8, k_top - 1, 20});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = Swimming({-2, k_top, 0});
        Stick(1, 0);
        for (int i = 0; i < 120 && !In<WalkPlayerState>(p); ++i)
            Frame();
        ASSERT_TRUE(In<WalkPlayerState>(p)) << StateOf(p).name();
        Frames(30);
        ASSERT_GT(p.transform().position().x, 2.5f); // on the shelf
        ASSERT_TRUE(p.onWater());
        int entries = 0;
        p.GetComponent<SwimPlayerState>()->onEnter.AddListener([&] { ++entries; });
        Stick(c.off == Off::Stay ? 0.0f : -1.0f, 0);
        if (c.off == Off::Jump) PressA();
        Frame();
        ReleaseA();
        Frames(90);
        Stick(0, 0);
        Frames(240);
        EXPECT_TRUE(p.onWater());
        Vector3 at = p.transform().position();
        if (c.off == Off::Stay) {
            EXPECT_EQ(entries, 0);
            EXPECT_TRUE(p.isGrounded());
            EXPECT_FALSE(In<SwimPlayerState>(p));
            EXPECT_NEAR(at.y, k_top + 0.005f, 0.01f);
        } else {
            EXPECT_EQ(entries, 1);
            EXPECT_TRUE(In<SwimPlayerState>(p)) << StateOf(p).name();
            EXPECT_LT(at.x, 1.5f); // over deep water
            EXPECT_FALSE(p.isGrounded());
            EXPECT_NEAR(at.y, k_top, 0.1f) << "floating at the surface, not lying on the floor";
            EXPECT_EQ(p.velocity.y, 0.0f);
        }
        engine::Destroy(p.gameObject());
        Frame();
    }
    engine::Destroy(shelf);
    engine::Destroy(floor);
}

// Two touching volumes are one pool: swimming from one into the other, across at the surface, across under
// water or down and back up through a seam between them, the player stays in the water without a splash or a
// new plunge, and floats at the pool's surface in the end.
TEST_F(SwimTest, TwoTouchingVolumesAreOnePool) {
    struct Case {
        const char* name;
        Vector3 center, size; // the second volume, touching the fixture's (x -10 to 10, y 0 to 10)
        Vector3 start;        // where the swimmer is put, at rest
        float stick;          // sideways, held there for 'frames', then the other way back for twice as long
        bool dive;            // X held on the way there
        int frames;
        float beyondX, belowY; // somewhere the swimmer must get to: past this x and below this y at once
    };
    const Case cases[] = {
        {.name = "side by side, across at the surface and back",
         .center = {20, 5, 0},
         .size = {20, 10, 20},
         .start = {4, k_top, 0},
         .stick = 1,
         .dive = false,
         .frames = 150,
         .beyondX = 12,
         .belowY = k_top + 1},
        {.name = "side by side, across under water and back",
         .center = {20, 5, 0},
         .size = {20, 10, 20},
         .start = {8, 2, 0},
         .stick = 1,
         .dive = false,
         .frames = 120,
         .beyondX = 10.5f,
         .belowY = k_top - 1},
        {.name = "stacked, diving into the lower one and floating back up",
         .center = {0, -5, 0},
         .size = {20, 10, 20},
         .start = {0, k_top, 0},
         .stick = 0,
         .dive = true,
         .frames = 90,
         .beyondX = -1,
         .belowY = -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Water& second = MakeWater(c.center, c.size);
        Player& p = Swimming(c.start);
        engine::Audio::ClearHistory();
        int entries = 0;
        p.GetComponent<SwimPlayerState>()->onEnter.AddListener([&] { ++entries; });
        bool inSecond = false, reached = false;
        for (int frame = 0; frame < 3 * c.frames + 300; ++frame) {
            bool there = frame < c.frames, back = !there && frame < 3 * c.frames;
            Stick(there ? c.stick : back ? -c.stick : 0.0f, 0);
            HoldX(there && c.dive);
            Frame();
            ASSERT_TRUE(p.onWater()) << "frame " << frame;
            Vector3 at = p.transform().position();
            inSecond = inSecond || p.water() == &second;
            reached = reached || (at.x > c.beyondX && at.y < c.belowY);
        }
        Stick(0, 0);
        HoldX(false);
        EXPECT_TRUE(reached);
        EXPECT_TRUE(inSecond);
        EXPECT_EQ(entries, 0);
        EXPECT_EQ(Played(splashIn), 0);
        EXPECT_EQ(Played(splashOut), 0);
        EXPECT_TRUE(In<SwimPlayerState>(p));
        EXPECT_EQ(p.water(), water) << "back in the first volume";
        // Floating at the pool's surface: at most one frame's rise past it.
        EXPECT_GE(p.transform().position().y, k_top);
        EXPECT_LT(p.transform().position().y, k_top + 0.2f);
        EXPECT_EQ(p.velocity.y, 0.0f);
        engine::Destroy(p.gameObject());
        engine::Destroy(second.gameObject());
        Frame();
    }
}

TEST_F(SwimTest, OnePlayerEntryIsOneSplashItsBodyColliderMakesNone) {
    Player& p = MakePlayer(Vector3{0, 5, 0});
    engine::GameObject& body = host.world().CreateGameObject("Body");
    body.tag = "body";
    body.transform().SetParent(&p.transform(), false);
    body.AddComponent<engine::CapsuleCollider>().setIsTrigger(true);
    Frames(5);
    ASSERT_TRUE(p.onWater());
    EXPECT_EQ(Played(splashIn), 1);
    // A loose body splashes on its own, in and out.
    engine::GameObject& crate = Box("Crate", {5, 12, 5}, {1, 1, 1});
    crate.AddComponent<engine::Rigidbody>();
    Frames(60);
    EXPECT_EQ(Played(splashIn), 2);
    engine::Destroy(p.gameObject());
    Frame();
    EXPECT_EQ(Played(splashOut), 0); // a destroyed collider ends its pairs without a leave
}

// Put out of the box between two steps (a respawn), the swimmer is never seen staying outside: leaving the
// box takes it out of the water all the same, with the one exit splash.
TEST_F(SwimTest, ASwimmerPutOutOfTheBoxAtOnceIsOutOfTheWater) {
    Player& p = Swimming({0, 5, 0});
    p.transform().setPosition({40, 5, 0});
    Frames(3);
    EXPECT_FALSE(p.onWater());
    EXPECT_EQ(Played(splashOut), 1);
}

TEST_F(SwimTest, APlayerWithoutHitPointsStaysOutAndMakesNoSplashes) {
    Player& p = MakePlayer(Vector3{0, 60, 0});
    Frame();
    p.health()->Set(0);
    p.transform().setPosition({0, 5, 0});
    Frames(10); // the volume reports it every physics step
    EXPECT_FALSE(p.onWater());
    EXPECT_FALSE(In<SwimPlayerState>(p));
    EXPECT_EQ(Played(splashIn), 0);
}

TEST_F(SwimTest, ASwimmerWhoseVolumeIsDestroyedFloatsWhereItIs) {
    Player& p = Swimming({0, 5, 0});
    engine::Destroy(water->gameObject());
    Frame();
    ASSERT_EQ(p.water(), nullptr);
    float y = p.transform().position().y;
    Frames(5);
    EXPECT_TRUE(In<SwimPlayerState>(p));
    EXPECT_EQ(p.velocity.y, 0.0f);
    EXPECT_NEAR(p.transform().position().y, y, 1e-5f);
}

// Damage that empties the health in water kills as it does on land: the player lies dead (no swimming, no
// jumping out, no steering) and sinks to the floor until the respawn brings it back, out of the water.
TEST_F(SwimTest, AnEmptiedHealthInWaterDiesThereUntilTheRespawn) {
    Floor();
    Player& p = Swimming({0, k_top, 0});
    RunUntil(1.5f); // past the cool-down a fresh Health starts with
    int deaths = 0;
    p.OnDie.AddListener([&] { ++deaths; });
    p.health()->Set(1);
    p.ApplyDamage(1);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(In<DiePlayerState>(p)) << StateOf(p).name();
    // Steering, swimming and the water jump all try.
    Stick(1, 1);
    float lateral = p.lateralVelocity().magnitude();
    for (int i = 0; i < 180; ++i) {
        if (i % 20 == 0) PressA();
        if (i % 20 == 10) ReleaseA();
        Frame();
        ASSERT_TRUE(In<DiePlayerState>(p)) << "frame " << i << ": " << StateOf(p).name();
        ASSERT_LE(p.lateralVelocity().magnitude(), lateral + 1e-5f) << "frame " << i;
        lateral = p.lateralVelocity().magnitude();
    }
    Stick(0, 0);
    EXPECT_EQ(p.jumpCounter(), 0);
    EXPECT_TRUE(p.isGrounded()) << "sunk to the floor";
    EXPECT_NEAR(p.transform().position().y, k_standingY, 0.02f);

    p.SetRespawn({40, k_standingY, 0}, Quaternion::identity());
    p.Respawn();
    Frames(5);
    EXPECT_TRUE(In<IdlePlayerState>(p)) << StateOf(p).name();
    EXPECT_FALSE(p.onWater());
    EXPECT_EQ(p.health()->current(), 3);
    EXPECT_NEAR(p.transform().position().x, 40.0f, 1e-4f);
}

// Counts the physics steps, which do not fall one per frame.
class StepCounter : public engine::Behaviour {
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

TEST_F(SwimTest, ALooseBodyIsPushedUpEachStepAndHeldInsideTheBox) {
    // Without gravity the push alone shows: 10 / mass x the step per step, from the step after the first
    // report on.
    engine::GameObject& crate = Box("Crate", {3, 5, 3}, {1, 1, 1});
    auto& body = crate.AddComponent<engine::Rigidbody>();
    body.setMass(2);
    body.setUseGravity(false);
    StepCounter& counter = crate.AddComponent<StepCounter>();
    float y = body.position().y;
    Frames(30);
    ASSERT_GT(counter.steps, 2);
    float step = engine::Time::fixedDeltaTime();
    EXPECT_NEAR(body.velocity().y, Water::k_buoyancyForce / 2 * step * float(counter.steps - 1), 1e-3f);
    EXPECT_GT(body.position().y, y + 0.05f); // floating up, not held in place

    // A body whose centre is above the surface is put back at it.
    body.setPosition({3, k_top + 0.3f, 3});
    body.setVelocity(Vector3::zero());
    Frames(3);
    EXPECT_LE(body.position().y, k_top + 0.01f);
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
