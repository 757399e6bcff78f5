#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

TEST(MathfSmoothDamp, OneStepMatchesHandComputation) {
    struct Case {
        const char* name;
        float current, target, velocity, smoothTime, maxSpeed, dt;
        double expected, expectedVelocity;
    };
    // omega = 2 / T and k = omega * dt. For T = 0.5, dt = 0.1 (and T = 0.25, dt = 0.05) k = 0.4, so
    // e = 1 / (1 + 0.4 + 0.48 * 0.16 + 0.235 * 0.064) = 1 / 1.49184.
    const double e = 1.0 / 1.49184;
    // T = 0 is raised to 1e-4: omega = 20000, k = 1000 / 3 at dt = 1/60,
    // 1 + k + 0.48 k^2 + 0.235 k^3 = 1 + 333.3333 + 53333.33 + 8703703.70 = 8757371.37.
    const double eMin = 1.0 / 8757371.37;
    const float inf = Mathf::Infinity;
    const Case cases[] = {
        // change = -10, temp = (0 + 4 * -10) * 0.1 = -4; v = (0 + 16) e; x = 10 + (-10 - 4) e.
        {"from rest", 0.0f, 10.0f, 0.0f, 0.5f, inf, 0.1f, 10.0 - 14.0 * e, 16.0 * e},
        // change clamped to -(4 * 0.5) = -2, temp = -0.8; v = 3.2 e; x = 2 + (-2 - 0.8) e.
        {"speed limited", 0.0f, 10.0f, 0.0f, 0.5f, 4.0f, 0.1f, 2.0 - 2.8 * e, 3.2 * e},
        // omega = 8, change = 2, temp = (-1 + 16) * 0.05 = 0.75; v = (-1 - 6) e; x = 0 + 2.75 e.
        {"moving, from above", 2.0f, 0.0f, -1.0f, 0.25f, inf, 0.05f, 2.75 * e, -7.0 * e},
        // temp = (0 - 20000) / 60 = -333.33; v = 20000 * 333.33 eMin; x = 1 + (-1 - 333.33) eMin.
        {"smoothing time below the minimum", 0.0f, 1.0f, 0.0f, 0.0f, inf, 1.0f / 60.0f,
         1.0 - (1.0 + 1000.0 / 3.0) * eMin, 20000.0 * (1000.0 / 3.0) * eMin},
        // temp = (100 - 4) * 0.1 = 9.6; x would be 1 + 8.6 e > 1, so it lands on the target and stops.
        {"fast approach would pass the target", 0.0f, 1.0f, 100.0f, 0.5f, inf, 0.1f, 1.0, 0.0},
        {"fast approach from above would pass the target", 1.0f, 0.0f, -100.0f, 0.5f, inf, 0.1f, 0.0, 0.0},
        {"at rest on the target", 4.0f, 4.0f, 0.0f, 0.5f, inf, 0.1f, 4.0, 0.0},
        // x = 1000 + 1e-5 e rounds back to 1000 (spacing there is 6e-5); ending on the target counts as
        // arriving.
        {"drift too small to leave the target", 1000.0f, 1000.0f, 1e-4f, 0.5f, inf, 0.1f, 1000.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float v = c.velocity;
        float x = Mathf::SmoothDamp(c.current, c.target, v, c.smoothTime, c.maxSpeed, c.dt);
        EXPECT_NEAR(x, c.expected, 1e-5 * std::fabs(c.expected) + 1e-9);
        EXPECT_NEAR(v, c.expectedVelocity, 1e-5 * std::fabs(c.expectedVelocity) + 1e-9);
        if (std::isinf(c.maxSpeed)) {
            float v2 = c.velocity;
            EXPECT_EQ(Mathf::SmoothDamp(c.current, c.target, v2, c.smoothTime, c.dt), x);
            EXPECT_EQ(v2, v);
        }
    }
}

TEST(MathfSmoothDamp, ApproachesMonotonicallyWithoutPassingAndConverges) {
    struct Case {
        const char* name;
        float start, target, smoothTime, maxSpeed;
    };
    const float inf = Mathf::Infinity;
    const Case cases[] = {
        {"up, quick", 0.0f, 10.0f, 0.3f, inf},
        {"down, quick", 10.0f, 0.0f, 0.3f, inf},
        {"across zero, slow", -5.0f, 5.0f, 1.0f, inf},
        {"long way, very quick", 100.0f, -100.0f, 0.1f, inf},
        {"tiny gap", 0.0f, 1e-3f, 0.5f, inf},
        {"minimum smoothing time", 3.0f, 3.5f, 0.0f, inf},
        {"smoothing time shorter than a frame", -2.0f, 7.0f, 0.01f, inf},
        {"speed limited", 0.0f, 50.0f, 0.5f, 20.0f},
        {"far from the origin", 1000.0f, 999.0f, 2.0f, inf},
    };
    const float dt = 1.0f / 60.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float x = c.start, v = 0.0f;
        const float side = c.target - c.start;
        for (int frame = 0; frame < 60 * 30; ++frame) {
            float prevGap = std::fabs(c.target - x);
            x = std::isinf(c.maxSpeed) ? Mathf::SmoothDamp(x, c.target, v, c.smoothTime, dt)
                                       : Mathf::SmoothDamp(x, c.target, v, c.smoothTime, c.maxSpeed, dt);
            ASSERT_FALSE(std::isnan(x)) << "frame " << frame;
            ASSERT_GE((c.target - x) * side, 0.0f) << "passed the target at frame " << frame << ": " << x;
            ASSERT_LE(std::fabs(c.target - x), prevGap) << "moved away at frame " << frame;
        }
        // Far from zero the last few float steps round back to the same value, so allow for the spacing
        // there.
        EXPECT_NEAR(x, c.target, 1e-4f * std::fmax(1.0f, std::fabs(side)) + 1e-5f * std::fabs(c.target));
    }
}

TEST(MathfSmoothDamp, ZeroFrameTimeChangesNothingAndGivesNoNaN) {
    struct Case {
        const char* name;
        float current, target, velocity, smoothTime;
        float expected, expectedVelocity;
    };
    // With dt = 0, k = 0 so e = 1 and temp = 0: the value and velocity come back unchanged, except that
    // sitting on the target counts as arriving.
    const Case cases[] = {
        {"moving toward the target", 3.0f, 7.0f, 2.0f, 0.3f, 3.0f, 2.0f},
        {"moving away from the target", 3.0f, -7.0f, 2.0f, 0.3f, 3.0f, 2.0f},
        {"zero smoothing time", 1.0f, 2.0f, 3.0f, 0.0f, 1.0f, 3.0f},
        {"on the target with zero smoothing time", 5.0f, 5.0f, 0.0f, 0.0f, 5.0f, 0.0f},
        {"on the target", -1.5f, -1.5f, 0.0f, 0.2f, -1.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float v = c.velocity;
        float x = Mathf::SmoothDamp(c.current, c.target, v, c.smoothTime, 0.0f);
        ASSERT_FALSE(std::isnan(x));
        ASSERT_FALSE(std::isnan(v));
        EXPECT_FLOAT_EQ(x, c.expected);
        EXPECT_FLOAT_EQ(v, c.expectedVelocity);
    }
}

TEST(MathfDeltaAngle, ShortestSignedTurn) {
    struct Case {
        const char* name;
        float current, target, expected;
    };
    const Case cases[] = {
        {"across north, clockwise", 350.0f, 10.0f, 20.0f},
        {"across north, counter-clockwise", 10.0f, 350.0f, -20.0f},
        {"half turn is positive", 0.0f, 180.0f, 180.0f},
        {"half turn the other way is also positive", 180.0f, 0.0f, 180.0f},
        {"half turn between negative and positive", 90.0f, -90.0f, 180.0f},
        {"just past half", 0.0f, 181.0f, -179.0f},
        {"negative target wraps", 0.0f, -190.0f, 170.0f},
        {"negative current", -10.0f, 10.0f, 20.0f},
        {"several turns away", 720.0f, 10.0f, 10.0f},
        {"more than a turn ahead", 0.0f, 540.0f, 180.0f},
        {"whole turns apart", 30.0f, 390.0f, 0.0f},
        {"same angle", 45.0f, 45.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-4f);
    }
}

} // namespace
} // namespace engine
