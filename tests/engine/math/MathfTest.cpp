/*
 * Checks Mathf::SmoothDamp and Mathf::DeltaAngle with tables of cases, each run in a loop that
 * puts the row's name into the failure trace. SmoothDamp reads its velocity argument and writes it
 * back, so the loops pass a local variable rather than the table's value. One test compares a
 * single step with hand-worked numbers, the next feeds position and velocity back in for 1800
 * frames to watch a whole approach, and a third covers a frame of zero length. DeltaAngle is
 * checked on signed, wrapped differences in degrees.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

// The rows pin the polynomial itself, not just the shape of the curve. With a true exponential, e
// would be exp(-0.4) = 0.670320 instead of 0.670313, which moves the first row's x by about 1e-4,
// while its tolerance is only about 6e-6.
TEST(MathfSmoothDamp, OneStepMatchesHandComputation) {
    struct Case {
        const char* name;
        // The inputs of one call; velocity is the value before the step.
        float current, target, velocity, smoothTime, maxSpeed, dt;
        // Held in double so that the worked expressions are not rounded to float before the
        // comparison.
        double expected, expectedVelocity;
    };
    // omega = 2 / T and k = omega * dt. For T = 0.5, dt = 0.1 (and T = 0.25, dt = 0.05) k = 0.4, so
    // e = 1 / (1 + 0.4 + 0.48 * 0.16 + 0.235 * 0.064) = 1 / 1.49184.
    const double e = 1.0 / 1.49184;
    // T = 0 is raised to 1e-4: omega = 20000, k = 1000 / 3 at dt = 1/60,
    // 1 + k + 0.48 k^2 + 0.235 k^3 = 1 + 333.3333 + 53333.33 + 8703703.70 = 8757371.37.
    const double eMin = 1.0 / 8757371.37;
    // Infinity stands for no speed limit, and it also tells the loop below which rows can be
    // repeated through the overload without a maxSpeed argument.
    const float inf = Mathf::Infinity;
    const Case cases[] = {
        // change = -10, temp = (0 + 4 * -10) * 0.1 = -4; v = (0 + 16) e; x = 10 + (-10 - 4) e.
        {.name = "from rest",
         .current = 0.0f,
         .target = 10.0f,
         .velocity = 0.0f,
         .smoothTime = 0.5f,
         .maxSpeed = inf,
         .dt = 0.1f,
         .expected = 10.0 - 14.0 * e,
         .expectedVelocity = 16.0 * e},
        // change clamped to -(4 * 0.5) = -2, temp = -0.8; v = 3.2 e; x = 2 + (-2 - 0.8) e.
        {.name = "speed limited",
         .current = 0.0f,
         .target = 10.0f,
         .velocity = 0.0f,
         .smoothTime = 0.5f,
         .maxSpeed = 4.0f,
         .dt = 0.1f,
         .expected = 2.0 - 2.8 * e,
         .expectedVelocity = 3.2 * e},
        // omega = 8, change = 2, temp = (-1 + 16) * 0.05 = 0.75; v = (-1 - 6) e; x = 0 + 2.75 e.
        {.name = "moving, from above",
         .current = 2.0f,
         .target = 0.0f,
         .velocity = -1.0f,
         .smoothTime = 0.25f,
         .maxSpeed = inf,
         .dt = 0.05f,
         .expected = 2.75 * e,
         .expectedVelocity = -7.0 * e},
        // temp = (0 - 20000) / 60 = -333.33; v = 20000 * 333.33 eMin; x = 1 + (-1 - 333.33) eMin.
        {.name = "smoothing time below the minimum",
         .current = 0.0f,
         .target = 1.0f,
         .velocity = 0.0f,
         .smoothTime = 0.0f,
         .maxSpeed = inf,
         .dt = 1.0f / 60.0f,
         .expected = 1.0 - (1.0 + 1000.0 / 3.0) * eMin,
         .expectedVelocity = 20000.0 * (1000.0 / 3.0) * eMin},
        // temp = (100 - 4) * 0.1 = 9.6; x would be 1 + 8.6 e > 1, so it lands on the target and stops.
        {.name = "fast approach would pass the target",
         .current = 0.0f,
         .target = 1.0f,
         .velocity = 100.0f,
         .smoothTime = 0.5f,
         .maxSpeed = inf,
         .dt = 0.1f,
         .expected = 1.0,
         .expectedVelocity = 0.0},
        {.name = "fast approach from above would pass the target",
         .current = 1.0f,
         .target = 0.0f,
         .velocity = -100.0f,
         .smoothTime = 0.5f,
         .maxSpeed = inf,
         .dt = 0.1f,
         .expected = 0.0,
         .expectedVelocity = 0.0},
        {.name = "at rest on the target",
         .current = 4.0f,
         .target = 4.0f,
         .velocity = 0.0f,
         .smoothTime = 0.5f,
         .maxSpeed = inf,
         .dt = 0.1f,
         .expected = 4.0,
         .expectedVelocity = 0.0},
        // x = 1000 + 1e-5 e rounds back to 1000 (spacing there is 6e-5); ending on the target counts as
        // arriving.
        {.name = "drift too small to leave the target",
         .current = 1000.0f,
         .target = 1000.0f,
         .velocity = 1e-4f,
         .smoothTime = 0.5f,
         .maxSpeed = inf,
         .dt = 0.1f,
         .expected = 1000.0,
         .expectedVelocity = 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to be set again for each row, because the call replaces it with the velocity after
        // the step.
        float v = c.velocity;
        float x = Mathf::SmoothDamp(c.current, c.target, v, c.smoothTime, c.maxSpeed, c.dt);
        // The tolerance is relative, with a floor of 1e-9 so that it does not vanish when the
        // expected value is 0. For those rows it amounts to demanding zero: a leftover velocity of
        // 1e-6 after arriving would fail.
        EXPECT_NEAR(x, c.expected, 1e-5 * std::fabs(c.expected) + 1e-9);
        EXPECT_NEAR(v, c.expectedVelocity, 1e-5 * std::fabs(c.expectedVelocity) + 1e-9);
        // Leaving out the speed limit must mean the same as passing infinity, down to an equal
        // float, hence EXPECT_EQ. A second velocity variable is needed because v already holds the
        // result of the first call.
        if (std::isinf(c.maxSpeed)) {
            float v2 = c.velocity;
            EXPECT_EQ(Mathf::SmoothDamp(c.current, c.target, v2, c.smoothTime, c.dt), x);
            EXPECT_EQ(v2, v);
        }
    }
}

// Checks properties of the whole motion where the test above checks single steps: no overshoot, no
// backward move, and arrival in the end. The rows start at rest, so there is no initial speed that
// could carry the value away from the target.
TEST(MathfSmoothDamp, ApproachesMonotonicallyWithoutPassingAndConverges) {
    struct Case {
        const char* name;
        float start, target, smoothTime, maxSpeed;
    };
    const float inf = Mathf::Infinity;
    const Case cases[] = {
        {.name = "up, quick", .start = 0.0f, .target = 10.0f, .smoothTime = 0.3f, .maxSpeed = inf},
        {.name = "down, quick", .start = 10.0f, .target = 0.0f, .smoothTime = 0.3f, .maxSpeed = inf},
        {.name = "across zero, slow", .start = -5.0f, .target = 5.0f, .smoothTime = 1.0f, .maxSpeed = inf},
        {.name = "long way, very quick",
         .start = 100.0f,
         .target = -100.0f,
         .smoothTime = 0.1f,
         .maxSpeed = inf},
        {.name = "tiny gap", .start = 0.0f, .target = 1e-3f, .smoothTime = 0.5f, .maxSpeed = inf},
        {.name = "minimum smoothing time",
         .start = 3.0f,
         .target = 3.5f,
         .smoothTime = 0.0f,
         .maxSpeed = inf},
        {.name = "smoothing time shorter than a frame",
         .start = -2.0f,
         .target = 7.0f,
         .smoothTime = 0.01f,
         .maxSpeed = inf},
        {.name = "speed limited", .start = 0.0f, .target = 50.0f, .smoothTime = 0.5f, .maxSpeed = 20.0f},
        {.name = "far from the origin",
         .start = 1000.0f,
         .target = 999.0f,
         .smoothTime = 2.0f,
         .maxSpeed = inf},
    };
    // 60 frames a second for 60 * 30 frames is 30 seconds, which is 15 times the longest smoothing
    // time in the table (2 s) and leaves the speed-limited row ample time for its 50 units.
    const float dt = 1.0f / 60.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables live across frames. Resetting v inside the loop would restart the motion
        // from rest on each frame and test something else.
        float x = c.start, v = 0.0f;
        // Only the sign matters in the loop: (target - x) * side stays at or above zero while x is
        // on the starting side or on the target. Going from -5 to 5, side is 10, so x = 5.1 gives
        // -0.1 * 10 = -1 and fails.
        const float side = c.target - c.start;
        for (int frame = 0; frame < 60 * 30; ++frame) {
            // Must be read before x is overwritten, as it is the distance the new one is compared
            // with.
            float prevGap = std::fabs(c.target - x);
            x = std::isinf(c.maxSpeed) ? Mathf::SmoothDamp(x, c.target, v, c.smoothTime, dt)
                                       : Mathf::SmoothDamp(x, c.target, v, c.smoothTime, c.maxSpeed, dt);
            // NaN is tested first because comparisons with NaN are false, so the next assertion
            // would otherwise report it as passing the target. ASSERT ends the test at the first
            // bad frame instead of printing up to 1800 failures.
            ASSERT_FALSE(std::isnan(x)) << "frame " << frame;
            ASSERT_GE((c.target - x) * side, 0.0f) << "passed the target at frame " << frame << ": " << x;
            // Equality is allowed: after arrival the gap stays at 0, and close to the target a
            // step can round back to the same float.
            ASSERT_LE(std::fabs(c.target - x), prevGap) << "moved away at frame " << frame;
        }
        // Far from zero the last few float steps round back to the same value, so allow for the spacing
        // there.
        EXPECT_NEAR(x, c.target, 1e-4f * std::fmax(1.0f, std::fabs(side)) + 1e-5f * std::fabs(c.target));
    }
}

// Any division by dt on the arrival path would be 0 / 0 here, so the rows include both a value in
// motion and one already on the target, each also with a smoothing time of zero.
TEST(MathfSmoothDamp, ZeroFrameTimeChangesNothingAndGivesNoNaN) {
    struct Case {
        const char* name;
        float current, target, velocity, smoothTime;
        float expected, expectedVelocity;
    };
    // With dt = 0, k = 0 so e = 1 and temp = 0: the value and velocity come back unchanged, except that
    // sitting on the target counts as arriving.
    const Case cases[] = {
        {.name = "moving toward the target",
         .current = 3.0f,
         .target = 7.0f,
         .velocity = 2.0f,
         .smoothTime = 0.3f,
         .expected = 3.0f,
         .expectedVelocity = 2.0f},
        {.name = "moving away from the target",
         .current = 3.0f,
         .target = -7.0f,
         .velocity = 2.0f,
         .smoothTime = 0.3f,
         .expected = 3.0f,
         .expectedVelocity = 2.0f},
        {.name = "zero smoothing time",
         .current = 1.0f,
         .target = 2.0f,
         .velocity = 3.0f,
         .smoothTime = 0.0f,
         .expected = 1.0f,
         .expectedVelocity = 3.0f},
        {.name = "on the target with zero smoothing time",
         .current = 5.0f,
         .target = 5.0f,
         .velocity = 0.0f,
         .smoothTime = 0.0f,
         .expected = 5.0f,
         .expectedVelocity = 0.0f},
        {.name = "on the target",
         .current = -1.5f,
         .target = -1.5f,
         .velocity = 0.0f,
         .smoothTime = 0.2f,
         .expected = -1.5f,
         .expectedVelocity = 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float v = c.velocity;
        float x = Mathf::SmoothDamp(c.current, c.target, v, c.smoothTime, 0.0f);
        // Asserted before the value checks so that a NaN is named as such in the failure.
        ASSERT_FALSE(std::isnan(x));
        ASSERT_FALSE(std::isnan(v));
        // EXPECT_FLOAT_EQ accepts a difference of 4 float steps, since the unchanged value is
        // still rebuilt as target + (current - target) and may pick up rounding.
        EXPECT_FLOAT_EQ(x, c.expected);
        EXPECT_FLOAT_EQ(v, c.expectedVelocity);
    }
}

// The result lies in (-180, 180]. Wrap target - current into [0, 360) and take off 360 if it is
// above 180: 0 to 181 gives 181 - 360 = -179, while 180 to 0 gives -180, which wraps to 180 and
// stays positive.
TEST(MathfDeltaAngle, ShortestSignedTurn) {
    struct Case {
        const char* name;
        float current, target, expected;
    };
    const Case cases[] = {
        {.name = "across north, clockwise", .current = 350.0f, .target = 10.0f, .expected = 20.0f},
        {.name = "across north, counter-clockwise", .current = 10.0f, .target = 350.0f, .expected = -20.0f},
        {.name = "half turn is positive", .current = 0.0f, .target = 180.0f, .expected = 180.0f},
        {.name = "half turn the other way is also positive",
         .current = 180.0f,
         .target = 0.0f,
         .expected = 180.0f},
        {.name = "half turn between negative and positive",
         .current = 90.0f,
         .target = -90.0f,
         .expected = 180.0f},
        {.name = "just past half", .current = 0.0f, .target = 181.0f, .expected = -179.0f},
        {.name = "negative target wraps", .current = 0.0f, .target = -190.0f, .expected = 170.0f},
        {.name = "negative current", .current = -10.0f, .target = 10.0f, .expected = 20.0f},
        {.name = "several turns away", .current = 720.0f, .target = 10.0f, .expected = 10.0f},
        {.name = "more than a turn ahead", .current = 0.0f, .target = 540.0f, .expected = 180.0f},
        {.name = "whole turns apart", .current = 30.0f, .target = 390.0f, .expected = 0.0f},
        {.name = "same angle", .current = 45.0f, .target = 45.0f, .expected = 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A half turn with the wrong sign misses by 360 degrees, so the small tolerance still
        // separates 180 from -180.
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-4f);
    }
}

} // namespace
} // namespace engine
