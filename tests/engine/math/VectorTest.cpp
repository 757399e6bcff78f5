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
        {"step longer than the distance lands on the target",
         {0.1f, 0.7f, -0.3f},
         {1.7f, -2.3f, 0.9f},
         100.0f,
         {1.7f, -2.3f, 0.9f},
         true},
        {"step equal to the distance lands on the target", {1, 2, 3}, {4, 6, 3}, 5.0f, {4, 6, 3}, true},
        {"already there with a negative step stays on the target",
         {1, 2, 3},
         {1, 2, 3},
         -1.0f,
         {1, 2, 3},
         true},
        {"already there with a zero step stays on the target",
         {-0.3f, 0.1f, 7},
         {-0.3f, 0.1f, 7},
         0.0f,
         {-0.3f, 0.1f, 7},
         true},
        // Direction (3, 0, 4) / 5, two units along it.
        {"partial step goes along the line", {0, 0, 0}, {3, 0, 4}, 2.0f, {1.2f, 0, 1.6f}, false},
        {"partial step from an offset start", {1, 1, 1}, {1, -9, 1}, 2.5f, {1, -1.5f, 1}, false},
        {"zero step stays put", {0, 0, 0}, {0, 0, 1}, 0.0f, {0, 0, 0}, false},
        {"negative step backs away", {1, 1, 1}, {1, 1, 5}, -2.0f, {1, 1, -1}, false},
        // |s| exceeds the distance but s < 0, so this must not snap to the target.
        {"negative step longer than the distance still backs away",
         {0, 0, 0},
         {0, 1, 0},
         -2.0f,
         {0, -2, 0},
         false},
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

TEST(Vector3Angle, DegreesBetweenVectors) {
    struct Case {
        const char* name;
        Vector3 a, b;
        float expected;
    };
    const Case cases[] = {
        {"both zero", {0, 0, 0}, {0, 0, 0}, 0.0f},
        {"one zero", {0, 0, 0}, {1, 0, 0}, 0.0f},
        {"parallel, different lengths", {1, 2, 3}, {2, 4, 6}, 0.0f},
        // Here dot / (|a||b|) rounds to just above 1 in float; the clamp keeps acos from returning NaN.
        {"parallel with rounding above one", {0.1f, 0.37f, -0.23f}, {0.5f, 1.85f, -1.15f}, 0.0f},
        {"opposite", {1, 0, 0}, {-3, 0, 0}, 180.0f},
        {"perpendicular", {0, 2, 0}, {5, 0, 0}, 90.0f},
        {"perpendicular, off-axis", {1, 1, 0}, {-1, 1, 7}, 90.0f},
        {"forty-five degrees", {1, 0, 0}, {1, 1, 0}, 45.0f},
        {"sixty degrees", {1, 0, 0}, {0.5f, 0, 0.8660254f}, 60.0f},
        // |a|^2 |b|^2 = 9e-32, so the product of lengths is 3e-16, under the 1e-15 guard: 0, not 180.
        {"tiny opposite vectors hit the guard", {1e-8f, 1e-8f, 1e-8f}, {-1e-8f, -1e-8f, -1e-8f}, 0.0f},
        {"tiny against unit hits the guard", {1e-16f, 0, 0}, {0, 1, 0}, 0.0f},
        // Lengths product 1e-14 is above the guard: small vectors still have a real angle.
        {"small vectors above the guard", {1e-7f, 0, 0}, {0, 1e-7f, 0}, 90.0f},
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
        {"zero", {0, 0, 0}, {0, 0, 0}},
        {"length exactly 1e-5", {0, 1e-5f, 0}, {0, 0, 0}},
        {"length 5e-6", {0, 0, -5e-6f}, {0, 0, 0}},
        {"length 2e-5", {0, 0, 2e-5f}, {0, 0, 1}},
        {"length 2e-5 off-axis", {0, -1.2e-5f, 1.6e-5f}, {0, -0.6f, 0.8f}},
        {"ordinary", {0, 3, -4}, {0, 0.6f, -0.8f}},
        {"large", {0, 1e18f, 0}, {0, 1, 0}},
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
