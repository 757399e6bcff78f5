// Water and swimming: entering (only once the position is inside, keeping a third of the speed), floating
// at the surface, swimming and slowing, the water jump with and without diving, leaving the water, swimming
// out through a side, splashes (one per entry of the player), and loose bodies kept afloat.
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
    const Case cases[] = {{"buoyancy", false, 8 * k_dt}, {"diving against it", true, (8 - 15) * k_dt}};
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
        {"released: swimDeceleration", 0, 0, {3 - dec, 0, 0}},
        {"along the motion: swimAcceleration", 1, 0, {3 + acc, 0, 0}},
        {"across the motion: turning drag, no deceleration", 0, 1, {3 - drag, 0, acc}},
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
    const Case cases[] = {{"jump", false, 15}, {"jump with dive held", true, 15 - 15 * k_dt}};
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

TEST_F(SwimTest, OutThroughASideTheSwimmerKeepsTheOldSurfaceUntilItStandsOnAShore) {
    struct Case {
        const char* name;
        bool shore;
        std::type_index after;
    };
    const Case cases[] = {
        {"no shore: swims on at the old surface height", false, typeid(SwimPlayerState)},
        {"a shore just under the feet: walks out", true, typeid(WalkPlayerState)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* shore = nullptr;
        // Its top 0.05 below the feet of a player floating at the surface.
        if (c.shore) shore = &Box("Shore", {15, k_top - 1.05f - 2, 0}, {9, 4, 20});
        Player& p = Swimming({9, k_top, 0});
        Stick(1, 0);
        for (int i = 0; i < 120 && In<SwimPlayerState>(p); ++i) {
            Frame();
            if (!c.shore) {
                ASSERT_EQ(p.velocity.y, 0.0f);
            }
        }
        EXPECT_EQ(StateOf(p), c.after);
        EXPECT_GT(p.transform().position().x, 10.0f); // out through the box's side
        EXPECT_FALSE(p.onWater());
        EXPECT_NEAR(p.transform().position().y, k_top, 0.06f);
        Stick(0, 0);
        engine::Destroy(p.gameObject());
        if (shore) engine::Destroy(*shore);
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
