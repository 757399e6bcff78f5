#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Callers compare positions with == to detect arrival, so "reached" must mean the very same bits.
void ExpectBitwiseEqual(Vector3 actual, Vector3 expected) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(actual.x), std::bit_cast<std::uint32_t>(expected.x));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(actual.y), std::bit_cast<std::uint32_t>(expected.y));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(actual.z), std::bit_cast<std::uint32_t>(expected.z));
}

TEST(Vector3MoveTowards, StepsOrArrivesExactly) {
    struct Case {
        const char* name;
        Vector3 from, to;
        float step;
        Vector3 expected;
        bool exact; // the result must be 'to' bit for bit
    };
    const Case cases[] = {
        // Awkward decimals so that from + (to - from) would not round back to 'to'.
        {.name = "step longer than the distance lands on the target",
         .from = {0.1f, 0.7f, -0.3f},
         .to = {1.7f, -2.3f, 0.9f},
         .step = 100.0f,
         .expected = {1.7f, -2.3f, 0.9f},
         .exact = true},
        {.name = "step equal to the distance lands on the target",
         .from = {1, 2, 3},
         .to = {4, 6, 3},
         .step = 5.0f,
         .expected = {4, 6, 3},
         .exact = true},
        {.name = "already there with a negative step stays on the target",
         .from = {1, 2, 3},
         .to = {1, 2, 3},
         .step = -1.0f,
         .expected = {1, 2, 3},
         .exact = true},
        {.name = "already there with a zero step stays on the target",
         .from = {-0.3f, 0.1f, 7},
         .to = {-0.3f, 0.1f, 7},
         .step = 0.0f,
         .expected = {-0.3f, 0.1f, 7},
         .exact = true},
        // Direction (3, 0, 4) / 5, two units along it.
        {.name = "partial step goes along the line",
         .from = {0, 0, 0},
         .to = {3, 0, 4},
         .step = 2.0f,
         .expected = {1.2f, 0, 1.6f},
         .exact = false},
        {.name = "partial step from an offset start",
         .from = {1, 1, 1},
         .to = {1, -9, 1},
         .step = 2.5f,
         .expected = {1, -1.5f, 1},
         .exact = false},
        {.name = "zero step stays put",
         .from = {0, 0, 0},
         .to = {0, 0, 1},
         .step = 0.0f,
         .expected = {0, 0, 0},
         .exact = false},
        {.name = "negative step backs away",
         .from = {1, 1, 1},
         .to = {1, 1, 5},
         .step = -2.0f,
         .expected = {1, 1, -1},
         .exact = false},
        // |s| exceeds the distance but s < 0, so this must not snap to the target.
        {.name = "negative step longer than the distance still backs away",
         .from = {0, 0, 0},
         .to = {0, 1, 0},
         .step = -2.0f,
         .expected = {0, -2, 0},
         .exact = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 r = Vector3::MoveTowards(c.from, c.to, c.step);
        if (c.exact) {
            ExpectBitwiseEqual(r, c.expected);
        } else {
            ExpectNear(r, c.expected, 1e-5f);
        }
    }
}

TEST(Vector3MoveTowards, RepeatedStepsArriveAndStay) {
    // 10 units at 3 per step: 3, 6, 9, then the remaining 1 lands exactly.
    const Vector3 target{0, 0, 10};
    Vector3 p{};
    int steps = 0;
    while (!(p == target) && steps < 10) {
        p = Vector3::MoveTowards(p, target, 3.0f);
        ++steps;
    }
    EXPECT_EQ(steps, 4);
    ExpectBitwiseEqual(Vector3::MoveTowards(p, target, 3.0f), target);
}

// Bounds are grown with Min and Max: they answer as glibc's fmin and fmax do at run time, bit for bit (a NaN
// loses to a number; of two equal values, zeros of either sign included, the second).
TEST(Vector3MinMax, AnswerAsTheLibrarysFminAndFmax) {
    const float nan = std::nanf(""), inf = INFINITY;
    struct Case {
        const char* name;
        float a, b;
        float min, max;
    };
    const Case cases[] = {
        {.name = "smaller first", .a = -2.5f, .b = 3.0f, .min = -2.5f, .max = 3.0f},
        {.name = "larger first", .a = 7.0f, .b = -1.0f, .min = -1.0f, .max = 7.0f},
        {.name = "plus zero, minus zero", .a = 0.0f, .b = -0.0f, .min = -0.0f, .max = -0.0f},
        {.name = "minus zero, plus zero", .a = -0.0f, .b = 0.0f, .min = 0.0f, .max = 0.0f},
        {.name = "NaN first", .a = nan, .b = 4.0f, .min = 4.0f, .max = 4.0f},
        {.name = "NaN second", .a = -4.0f, .b = nan, .min = -4.0f, .max = -4.0f},
        {.name = "infinities", .a = inf, .b = -inf, .min = -inf, .max = inf},
        {.name = "tiny against zero", .a = 1e-45f, .b = -0.0f, .min = -0.0f, .max = 1e-45f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectBitwiseEqual(Vector3::Min({c.a, c.b, c.a}, {c.b, c.b, c.b}), {c.min, c.b, c.min});
        ExpectBitwiseEqual(Vector3::Max({c.a, c.b, c.a}, {c.b, c.b, c.b}), {c.max, c.b, c.max});
    }
}

TEST(Vector3Angle, DegreesBetweenVectors) {
    struct Case {
        const char* name;
        Vector3 a, b;
        float expected;
    };
    const Case cases[] = {
        {.name = "both zero", .a = {0, 0, 0}, .b = {0, 0, 0}, .expected = 0.0f},
        {.name = "one zero", .a = {0, 0, 0}, .b = {1, 0, 0}, .expected = 0.0f},
        {.name = "parallel, different lengths", .a = {1, 2, 3}, .b = {2, 4, 6}, .expected = 0.0f},
        // Here dot / (|a||b|) rounds to just above 1 in float; the clamp keeps acos from returning NaN.
        {.name = "parallel with rounding above one",
         .a = {0.1f, 0.37f, -0.23f},
         .b = {0.5f, 1.85f, -1.15f},
         .expected = 0.0f},
        {.name = "opposite", .a = {1, 0, 0}, .b = {-3, 0, 0}, .expected = 180.0f},
        {.name = "perpendicular", .a = {0, 2, 0}, .b = {5, 0, 0}, .expected = 90.0f},
        {.name = "perpendicular, off-axis", .a = {1, 1, 0}, .b = {-1, 1, 7}, .expected = 90.0f},
        {.name = "forty-five degrees", .a = {1, 0, 0}, .b = {1, 1, 0}, .expected = 45.0f},
        {.name = "sixty degrees", .a = {1, 0, 0}, .b = {0.5f, 0, 0.8660254f}, .expected = 60.0f},
        // |a|^2 |b|^2 = 9e-32, so the product of lengths is 3e-16, under the 1e-15 guard: 0, not 180.
        {.name = "tiny opposite vectors hit the guard",
         .a = {1e-8f, 1e-8f, 1e-8f},
         .b = {-1e-8f, -1e-8f, -1e-8f},
         .expected = 0.0f},
        {.name = "tiny against unit hits the guard", .a = {1e-16f, 0, 0}, .b = {0, 1, 0}, .expected = 0.0f},
        // Lengths product 1e-14 is above the guard: small vectors still have a real angle.
        {.name = "small vectors above the guard", .a = {1e-7f, 0, 0}, .b = {0, 1e-7f, 0}, .expected = 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float angle = Vector3::Angle(c.a, c.b);
        ASSERT_FALSE(std::isnan(angle));
        EXPECT_NEAR(angle, c.expected, 1e-3f);
        EXPECT_NEAR(Vector3::Angle(c.b, c.a), c.expected, 1e-3f);
    }
}

TEST(VectorNormalized, ZeroAtOrBelowThresholdUnitAbove) {
    struct Case {
        const char* name;
        Vector3 v;
        Vector3 expected;
    };
    // Every row lies in the yz-plane so the same data checks Vector2 on (y, z).
    const Case cases[] = {
        {.name = "zero", .v = {0, 0, 0}, .expected = {0, 0, 0}},
        {.name = "length exactly 1e-5", .v = {0, 1e-5f, 0}, .expected = {0, 0, 0}},
        {.name = "length 5e-6", .v = {0, 0, -5e-6f}, .expected = {0, 0, 0}},
        {.name = "length 2e-5", .v = {0, 0, 2e-5f}, .expected = {0, 0, 1}},
        {.name = "length 2e-5 off-axis", .v = {0, -1.2e-5f, 1.6e-5f}, .expected = {0, -0.6f, 0.8f}},
        {.name = "ordinary", .v = {0, 3, -4}, .expected = {0, 0.6f, -0.8f}},
        {.name = "large", .v = {0, 1e18f, 0}, .expected = {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(c.v.normalized(), c.expected, 1e-6f);
        Vector3 inPlace = c.v;
        inPlace.Normalize();
        ExpectNear(inPlace, c.expected, 1e-6f);

        Vector2 v2 = Vector2{c.v.y, c.v.z}.normalized();
        EXPECT_NEAR(v2.x, c.expected.y, 1e-6f);
        EXPECT_NEAR(v2.y, c.expected.z, 1e-6f);
    }
}

} // namespace
} // namespace engine
