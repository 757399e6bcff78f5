// The exact sweeps the physics queries are built on, checked against brute force: march the shape along its
// path, measuring the distance at each point, and bisect onto the first touch.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/physics/detail/Geometry.h"

namespace engine::detail {
namespace {

// Checks three capsule sweeps (against a box, a triangle and another capsule) by comparing their
// answers with a slow search along the same path. A seeded generator makes the shapes and
// directions, so a failing round number names the same arrangement on each run. For each
// arrangement that starts apart, FirstTouch marches a distance function to get the expected touch,
// and the sweep must agree on whether it hits and how far along. Two further tests pin fixed cases
// that must report no hit: sliding just above a face, and starting already overlapped.
struct Rng {
    std::uint32_t s;
    float Next() {
        s = s * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result lies in
        // [0, 1) and never rounds up to 1.
        return float(s >> 8) / float(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
    Vector3 In(float extent) {
        // Braces evaluate their items left to right, so x, y and z take their draws in a fixed
        // order.
        return {Range(-extent, extent), Range(-extent, extent), Range(-extent, extent)};
    }
};

// First distance along the path at which 'gap' (distance minus radius) reaches zero, or -1 for never.
float FirstTouch(const std::function<float(float)>& gap, float maxT) {
    // Over a path of 12 the samples lie 0.008 apart. The start itself is not sampled, so callers
    // must pass shapes that begin apart.
    const int steps = 1500;
    float prev = 0.0f;
    for (int i = 1; i <= steps; ++i) {
        float t = maxT * float(i) / steps;
        if (gap(t) <= 0.0f) {
            float lo = prev, hi = t;
            // Throughout, hi is a touching distance and lo the last one known to be clear; 40
            // halvings shrink the bracket to the limit of float precision.
            for (int k = 0; k < 40; ++k) {
                float mid = 0.5f * (lo + hi);
                (gap(mid) <= 0.0f ? hi : lo) = mid;
            }
            return hi;
        }
        prev = t;
    }
    return -1.0f;
}

TEST(SweepGeometryTest, CapsuleAgainstBoxMatchesBruteForce) {
    Rng rng{3};
    int hits = 0;
    for (int n = 0; n < 300; ++n) {
        Vector3 h{rng.Range(0.1f, 2), rng.Range(0.1f, 2), rng.Range(0.1f, 2)};
        Vector3 a0 = rng.In(5), a1 = a0 + rng.In(1.5f);
        float r = rng.Range(0.05f, 0.8f);
        // A sweep that starts overlapped reports no hit while the march would report one at its
        // first sample, so such rounds cannot be compared.
        if (SegmentBoxDistance(a0, a1, h) < r + 1e-3f) continue; // only shapes that start apart
        // Pulls the path back toward the box at the origin, with some scatter so that misses occur
        // too: from a0 = (5, 0, 0) the pull is (-1, 0, 0) and the scatter at most 0.3 on each
        // axis.
        Vector3 d = (rng.In(1.0f) * 0.3f - a0 * 0.2f).normalized();
        // a0 starts at most 5 * sqrt(3), about 8.7, from the origin, so the path is long enough to
        // go past the box.
        float maxT = 12.0f;
        float expected =
            FirstTouch([&](float t) { return SegmentBoxDistance(a0 + d * t, a1 + d * t, h) - r; }, maxT);
        float t = -1.0f;
        Vector3 normal, point;
        bool hit = SweepCapsuleBox(a0, a1, r, d, maxT, h, 1e-4f, t, normal, point);
        SCOPED_TRACE(n);
        ASSERT_EQ(hit, expected >= 0.0f);
        if (!hit) continue;
        ++hits;
        EXPECT_NEAR(t, expected, 2e-3f);
        EXPECT_NEAR(normal.magnitude(), 1.0f, 1e-4f);
        EXPECT_LT(Vector3::Dot(normal, d), 1e-4f); // it faces the motion
        // The touching point lies on the box's surface, radius away from the moved capsule's axis.
        Vector3 c = ClosestOnSegment(point, a0 + d * t, a1 + d * t);
        EXPECT_NEAR((point - c).magnitude(), r, 3e-3f);
        // Clamping leaves a point of the box unchanged. At first touch no part of the box is
        // nearer the axis than r, so a box point at distance r must be on its surface.
        Vector3 onBox = Vector3::Max(-h, Vector3::Min(h, point));
        EXPECT_NEAR((onBox - point).magnitude(), 0.0f, 1e-3f);
    }
    // Guards against a run in which nearly every path misses and the checks on distance and normal
    // are hardly reached.
    EXPECT_GT(hits, 50);
}

TEST(SweepGeometryTest, CapsuleAgainstTriangleAndCapsuleMatchBruteForce) {
    Rng rng{5};
    int triangleHits = 0, capsuleHits = 0;
    for (int n = 0; n < 300; ++n) {
        Vector3 a0 = rng.In(4), a1 = a0 + rng.In(1.5f);
        float r = rng.Range(0.05f, 0.8f);
        Vector3 v0 = rng.In(2), v1 = rng.In(2), v2 = rng.In(2);
        Vector3 d = (rng.In(1.0f) * 0.3f - a0 * 0.2f).normalized();
        float maxT = 10.0f;
        // Scratch outputs, overwritten by each distance call; only the returned distance is used.
        Vector3 s, q;
        SCOPED_TRACE(n);
        if (SegmentTriangleClosest(a0, a1, v0, v1, v2, s, q) > r + 1e-3f) {
            float expected = FirstTouch(
                [&](float t) { return SegmentTriangleClosest(a0 + d * t, a1 + d * t, v0, v1, v2, s, q) - r; },
                maxT);
            float t = -1.0f;
            Vector3 normal, point;
            bool hit = SweepCapsuleTriangle(a0, a1, r, d, maxT, v0, v1, v2, 1e-4f, t, normal, point);
            // A mismatch does not end the round here, so the capsule pair below is still tried;
            // that is why the next check asks for both answers to be hits.
            EXPECT_EQ(hit, expected >= 0.0f);
            if (hit && expected >= 0.0f) {
                ++triangleHits;
                EXPECT_NEAR(t, expected, 2e-3f);
                EXPECT_LT(Vector3::Dot(normal, d), 1e-4f);
            }
        }
        // Drawn whether or not the triangle part ran, so skipping it does not shift the random
        // sequence.
        Vector3 b0 = rng.In(2), b1 = b0 + rng.In(2);
        float rb = rng.Range(0.05f, 0.8f);
        Vector3 c1, c2;
        ClosestBetweenSegments(a0, a1, b0, b1, c1, c2);
        if ((c1 - c2).magnitude() > r + rb + 1e-3f) {
            float expected = FirstTouch(
                [&](float t) {
                    // The closest points must be found anew at each t before their distance is
                    // read.
                    ClosestBetweenSegments(a0 + d * t, a1 + d * t, b0, b1, c1, c2);
                    return (c1 - c2).magnitude() - r - rb;
                },
                maxT);
            float t = -1.0f;
            Vector3 normal, point;
            bool hit = SweepCapsuleCapsule(a0, a1, r, d, maxT, b0, b1, rb, 1e-4f, t, normal, point);
            EXPECT_EQ(hit, expected >= 0.0f);
            if (hit && expected >= 0.0f) {
                ++capsuleHits;
                EXPECT_NEAR(t, expected, 2e-3f);
                EXPECT_LT(Vector3::Dot(normal, d), 1e-4f);
            }
        }
    }
    EXPECT_GT(triangleHits, 30);
    EXPECT_GT(capsuleHits, 30);
}

// The capsule's lowest point is 1.51 - 0.5 = 1.01, which is 0.01 above the face at y = 1. Sinking
// by 1e-7 per unit over a path of 0.5 closes only 5e-8 of that, so no direction here can touch.
TEST(SweepGeometryTest, MovingAlongAFaceMeetsNothingBehindIt) {
    // Just above a box's top face, sliding along it with a rounding-sized rise: the bottom face (whose
    // outward normal opposes a rise) is behind the capsule and must not count.
    struct Case {
        const char* name;
        Vector3 d;
    };
    const Case cases[] = {{.name = "level", .d = {0, 0, 1}},
                          {.name = "rising by rounding", .d = Vector3{0, 1e-7f, 1}.normalized()},
                          {.name = "sinking by rounding", .d = Vector3{0, -1e-7f, 1}.normalized()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float t;
        Vector3 n, p;
        EXPECT_FALSE(
            SweepCapsuleBox({0, 1.51f, 0}, {0, 2.51f, 0}, 0.5f, c.d, 0.5f, {2, 1, 2}, 1e-4f, t, n, p));
        // The cross product of this triangle's edges points down, so the rising case moves against
        // that normal while leaving the plane, just as with the box's bottom face.
        EXPECT_FALSE(SweepCapsuleTriangle({0, 1.51f, 0}, {0, 2.51f, 0}, 0.5f, c.d, 0.5f, {-2, 1, -2},
                                          {2, 1, -2}, {0, 1, 2}, 1e-4f, t, n, p));
    }
}

TEST(SweepGeometryTest, StartingInsideIsNoHit) {
    // Here t receives the touching point and at the distance, unlike the tests above.
    Vector3 t, n;
    float at;
    EXPECT_FALSE(SweepCapsuleBox({0, 0, 0}, {0, 1, 0}, 0.5f, {1, 0, 0}, 10, {1, 1, 1}, 1e-4f, at, n, t));
    // The axes are 0.5 apart and the radii add up to 0.7, so the capsules overlap from the start.
    EXPECT_FALSE(SweepCapsuleCapsule({0, 0, 0}, {0, 1, 0}, 0.5f, {1, 0, 0}, 10, {0.5f, 0, 0}, {0.5f, 1, 0},
                                     0.2f, 1e-4f, at, n, t));
    EXPECT_FALSE(SweepCapsuleTriangle({0, 0, 0}, {0, 1, 0}, 0.5f, {1, 0, 0}, 10, {0.2f, -1, -1}, {0.2f, 1, 0},
                                      {0.2f, -1, 1}, 1e-4f, at, n, t));
}

} // namespace
} // namespace engine::detail
