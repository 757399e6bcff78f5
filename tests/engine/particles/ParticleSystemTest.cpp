// Particle emission by rate and burst, lifetimes, gravity and colour over life, and Play/Stop/isPlaying as
// game code uses them.
#include <gtest/gtest.h>

#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Host.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// An emitter runs in a host at 50 frames a second, and its particle counts, positions and colours
// are compared with values worked out beforehand. MakeSystem hands out a silent emitter; a test
// sets its fields, then calls Play for emission over time or Emit for a number at once, and Run
// advances whole frames. Every test has its own host, but the cases of a table share one, so
// emitters of earlier cases live on beside the new one and counts are read per system.
constexpr float k_dt = 0.02f; // frames that divide the seconds below exactly

// A host with one emitter at (0, 2, 0) that does not start by itself.
class ParticleTest : public ::testing::Test {
protected:
    // A new system is already playing when added, so it is stopped here before a frame can run.
    // With the rate at zero too, the particles a test counts come only from what it sets up
    // itself.
    ParticleSystem& MakeSystem() {
        GameObject& go = host.world().CreateGameObject("Dust");
        go.transform().setPosition({0.0f, 2.0f, 0.0f});
        ParticleSystem& ps = go.AddComponent<ParticleSystem>();
        ps.Stop();
        ps.emissionRate = 0.0f;
        return ps;
    }
    void Run(float seconds) {
        // Rounds to the nearest frame: a quotient such as 0.48 / 0.02 may land just under 24 in
        // floats, and plain truncation would then lose a frame.
        int frames = int(seconds / k_dt + 0.5f);
        for (int i = 0; i < frames; ++i)
            host.Frame(k_dt);
    }

    Host host;
};

TEST_F(ParticleTest, RateEmitsThatManyPerSecond) {
    struct Case {
        const char* name;
        float rate;
        float seconds;
        int expected;
    };
    // The middle cases show the carrying: 7 a second is 0.14 a frame, which gives 7 after 50
    // frames only if the remainder is kept, and 500 a second is 10 in each of 10 frames.
    const Case cases[] = {
        {.name = "ten a second for half a second", .rate = 10.0f, .seconds = 0.5f, .expected = 5},
        {.name = "fractions carry over between frames", .rate = 7.0f, .seconds = 1.0f, .expected = 7},
        {.name = "fast rate, several per frame", .rate = 500.0f, .seconds = 0.2f, .expected = 100},
        {.name = "zero rate emits nothing", .rate = 0.0f, .seconds = 1.0f, .expected = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem& ps = MakeSystem();
        ps.emissionRate = c.rate;
        // Longer than any case runs, and the cap is above the largest count, so neither deaths nor
        // the pool lower the result.
        ps.startLifetime = 10.0f;
        ps.maxParticles = 1000;
        ps.Play();
        Run(c.seconds);
        EXPECT_EQ(ps.particleCount(), c.expected);
    }
}

TEST_F(ParticleTest, BurstsFireAtTheirTimeAndRepeatEachLoop) {
    ParticleSystem& ps = MakeSystem();
    // Each entry is a time within the cycle and a number of particles.
    ps.bursts = {{0.0f, 5}, {0.5f, 3}};
    ps.duration = 1.0f;
    // Outlasts the whole test, about 1.5 s, so the count is a running total of the bursts.
    ps.startLifetime = 10.0f;
    ps.Play();
    EXPECT_EQ(ps.particleCount(), 5) << "a time-0 burst fires inside Play";
    Run(0.48f);
    EXPECT_EQ(ps.particleCount(), 5);
    // Reaches 0.52 s, just past the second burst: 5 + 3 = 8. Checking on either side of 0.5 keeps
    // float rounding at the burst's own frame out of the result.
    Run(0.04f);
    EXPECT_EQ(ps.particleCount(), 8);
    Run(0.5f); // past the end of the first cycle
    EXPECT_EQ(ps.particleCount(), 13);
    // Reaches 1.52 s, past the second cycle's later burst: 13 + 3 = 16.
    Run(0.5f);
    EXPECT_EQ(ps.particleCount(), 16);
}

TEST_F(ParticleTest, ANonLoopingSystemEmitsOneCycleThenStopsPlayingWhenTheLastParticleDies) {
    ParticleSystem& ps = MakeSystem();
    ps.looping = false;
    ps.duration = 0.5f;
    ps.emissionRate = 20.0f;
    // Falls between two frame ages, 0.28 and 0.30, so whether a particle is alive never hangs on
    // rounding.
    ps.startLifetime = 0.29f;
    ps.Play();
    // Of the ten births in these 25 frames, the one at frame 10 is already 0.30 s old, so those
    // from frames 13, 15, 18, 20, 23 and 25 remain.
    Run(0.5f);
    // One birth every 2.5 frames: frames 3, 5, 8, 10, 13, ... 25; those younger than 0.29 s are alive.
    EXPECT_EQ(ps.particleCount(), 6);
    // The cycle is over, so emission has ended, but the system counts as playing while particles
    // live.
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());
    // Fifteen frames, so even the particle born last reaches 0.30 s and dies.
    Run(0.3f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleTest, ParticlesDieWhenTheirLifetimeRunsOut) {
    ParticleSystem& ps = MakeSystem();
    ps.startLifetime = 0.5f;
    // Emit works on a stopped system, and its particles age all the same: alive at 0.48 s, gone at
    // 0.52 s.
    ps.Emit(4);
    Run(0.48f);
    EXPECT_EQ(ps.particleCount(), 4);
    Run(0.04f);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleTest, StopEndsEmissionButIsPlayingWaitsForTheLastParticle) {
    ParticleSystem& ps = MakeSystem();
    ps.emissionRate = 50.0f;
    ps.startLifetime = 1.0f;
    ps.Play();
    Run(0.2f);
    // Read rather than fixed, since only its staying the same matters. It must be above zero, or
    // the comparison after Stop would hold for an emitter that never worked.
    int alive = ps.particleCount();
    ASSERT_GT(alive, 0);
    ps.Stop();
    Run(0.5f);
    EXPECT_EQ(ps.particleCount(), alive) << "no new ones, none dead yet";
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_FALSE(ps.isEmitting());
    // Play while the old ones still live: playing already, so nothing restarts, as game code expects.
    Run(0.6f);
    // By now 1.3 s have passed, and the youngest particle, born by 0.2 s, had a life of one
    // second.
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    ps.Play();
    EXPECT_TRUE(ps.isPlaying());
    Run(0.1f);
    // One particle a frame for five frames: the second Play emits at the full rate again.
    EXPECT_EQ(ps.particleCount(), 5);
}

TEST_F(ParticleTest, GravityAndSpeedMoveParticles) {
    struct Case {
        const char* name;
        float gravityModifier;
        float startSpeed;
        float expectedY; // after 0.5 s, from y = 2, shot straight up (a cone of angle 0)
    };
    // Explicit Euler at 50 Hz: v after n steps = v0 - g n dt; y = y0 + sum of the velocities times dt.
    auto euler = [](float g, float v0) {
        float y = 2.0f, v = v0;
        for (int i = 0; i < 25; ++i) {
            // Velocity changes before position uses it, and the order shows in the result: full
            // gravity from rest ends at about 0.725, while moving first would end at about 0.823,
            // far outside the tolerance of 0.001.
            v -= g * k_dt;
            y += v * k_dt;
        }
        return y;
    };
    const Case cases[] = {
        {.name = "no gravity, no speed: stays",
         .gravityModifier = 0.0f,
         .startSpeed = 0.0f,
         .expectedY = 2.0f},
        {.name = "speed alone rises 1 unit in 0.5 s at 2 u/s",
         .gravityModifier = 0.0f,
         .startSpeed = 2.0f,
         .expectedY = 3.0f},
        {.name = "full gravity pulls down",
         .gravityModifier = 1.0f,
         .startSpeed = 0.0f,
         .expectedY = euler(9.81f, 0.0f)},
        {.name = "half gravity against a rise",
         .gravityModifier = 0.5f,
         .startSpeed = 4.0f,
         .expectedY = euler(4.905f, 4.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem& ps = MakeSystem();
        ps.transform().setRotation(Quaternion::Euler(-90.0f, 0.0f, 0.0f)); // forward (+z) turned to +y
        ps.shape = ParticleShape::Cone;
        ps.shapeAngle = 0.0f;
        ps.gravityModifier = c.gravityModifier;
        ps.startSpeed = c.startSpeed;
        // Well beyond the half second simulated, so the particle is still there to be read.
        ps.startLifetime = 5.0f;
        ps.Emit(1);
        Run(0.5f);
        ASSERT_EQ(ps.particleCount(), 1);
        EXPECT_NEAR(ps.particle(0).position.y, c.expectedY, 1e-3f);
        EXPECT_NEAR(ps.particle(0).position.x, 0.0f, 1e-4f);
        // Under constant gravity the steps add up to the plain formula: half gravity against 4
        // units per second leaves 4 - 4.905 * 0.5 = 1.5475.
        EXPECT_NEAR(ps.particle(0).velocity.y, c.startSpeed - 9.81f * c.gravityModifier * 0.5f, 1e-3f);
    }
}

TEST_F(ParticleTest, ShapesPlaceAndAimNewParticles) {
    struct Case {
        const char* name;
        ParticleShape shape;
        float radius;
        float angle;
    };
    // The point case has a radius of 3 on purpose: its particles must still be born at the emitter
    // itself.
    const Case cases[] = {
        {.name = "point", .shape = ParticleShape::Point, .radius = 3.0f, .angle = 25.0f},
        {.name = "sphere of radius 1.5", .shape = ParticleShape::Sphere, .radius = 1.5f, .angle = 25.0f},
        {.name = "cone of 30 degrees from a disc of 0.5",
         .shape = ParticleShape::Cone,
         .radius = 0.5f,
         .angle = 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem& ps = MakeSystem();
        ps.shape = c.shape;
        ps.shapeRadius = c.radius;
        ps.shapeAngle = c.angle;
        ps.startSpeed = 1.0f;
        ps.maxParticles = 200;
        // No frame runs after this, so positions and velocities are read just as the shape set
        // them.
        ps.Emit(200);
        ASSERT_EQ(ps.particleCount(), 200);
        bool spread = false;
        for (int i = 0; i < ps.particleCount(); ++i) {
            const Particle& p = ps.particle(i);
            // Measured from where MakeSystem puts the emitter.
            Vector3 offset = p.position - Vector3{0.0f, 2.0f, 0.0f};
            EXPECT_NEAR(p.velocity.magnitude(), 1.0f, 1e-4f);
            switch (c.shape) {
            case ParticleShape::Point:
                EXPECT_LT(offset.magnitude(), 1e-5f);
                break;
            case ParticleShape::Sphere:
                EXPECT_LE(offset.magnitude(), c.radius + 1e-4f);
                break;
            case ParticleShape::Cone:
                // The emitter is not rotated, so the cone opens along +z and its base disc lies
                // flat in x and y.
                EXPECT_NEAR(offset.z, 0.0f, 1e-5f);
                EXPECT_LE(offset.magnitude(), c.radius + 1e-4f);
                // At speed 1 the z component is the cosine of the angle from the axis, so 30
                // degrees requires at least about 0.866.
                EXPECT_GE(p.velocity.z, std::cos(c.angle * 3.14159265f / 180.0f) - 1e-4f)
                    << "inside the cone";
                break;
            }
            // One direction that differs from the first particle's is enough; without this, 200
            // identical particles would pass the checks above.
            if (i > 0 && (p.velocity - ps.particle(0).velocity).magnitude() > 0.01f) spread = true;
        }
        EXPECT_TRUE(spread) << "directions vary";
    }
}

TEST_F(ParticleTest, ColourAndSizeFollowTheParticlesLife) {
    ParticleSystem& ps = MakeSystem();
    ps.startColor = {1.0f, 0.5f, 0.0f, 1.0f};
    ps.endColor = {0.0f, 0.5f, 1.0f, 0.0f};
    ps.startSize = 0.2f;
    ps.endSizeMultiplier = 3.0f;
    ps.startLifetime = 1.0f;
    ps.Emit(1);
    // A newborn particle has exactly the start colour before any frame runs.
    EXPECT_EQ(ps.particle(0).color, ps.startColor);
    Run(0.5f);
    const Particle& p = ps.particle(0);
    EXPECT_NEAR(p.color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.b, 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
    // Halfway through life the multiplier is halfway from 1 to 3, so 0.2 * 2 = 0.4.
    EXPECT_NEAR(p.size, 0.4f, 1e-4f);
}

TEST_F(ParticleTest, ThePoolCapsTheCount) {
    ParticleSystem& ps = MakeSystem();
    ps.maxParticles = 8;
    ps.startLifetime = 10.0f;
    ps.Emit(5);
    // Only three of these raise the count; the request is cut at the cap rather than refused
    // whole.
    ps.Emit(5);
    EXPECT_EQ(ps.particleCount(), 8);
    ps.Clear();
    EXPECT_EQ(ps.particleCount(), 0);
    // With no emission and no particles left, playing ends at once, without a frame.
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleTest, PlayOnAwakeStartsAtCreation) {
    // Made by hand because MakeSystem would stop it.
    GameObject& go = host.world().CreateGameObject("Sparks");
    ParticleSystem& ps = go.AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_TRUE(ps.isEmitting());
}

TEST_F(ParticleTest, TheActiveListFollowsEnableAndDisable) {
    ParticleSystem& a = MakeSystem();
    ParticleSystem& b = MakeSystem();
    // The reference is taken once and read after each change below, so it must stay the world's
    // live list, in order of creation here.
    const auto& list = ParticleSystem::active(host.world());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], &a);
    EXPECT_EQ(list[1], &b);
    a.gameObject().SetActive(false);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], &b);
    // Switching off the component alone takes it out just as switching off its object does, and
    // both show without a frame.
    b.setEnabled(false);
    EXPECT_TRUE(list.empty());
    a.gameObject().SetActive(true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], &a);
    Destroy(a.gameObject());
    // The check on destruction comes after a frame, unlike those for switching off and on.
    host.Frame(k_dt);
    EXPECT_TRUE(list.empty()) << "a destroyed system leaves the list";
}

TEST_F(ParticleTest, AnInactiveSystemDoesNotSimulate) {
    ParticleSystem& ps = MakeSystem();
    ps.emissionRate = 100.0f;
    ps.Play();
    // Comes after Play, so only the inactive object holds the system back; half a second at this
    // rate would otherwise give 50 particles.
    ps.gameObject().SetActive(false);
    Run(0.5f);
    EXPECT_EQ(ps.particleCount(), 0);
}

} // namespace
} // namespace engine
