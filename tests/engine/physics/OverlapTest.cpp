// The exact overlap tests behind trigger reports: named edge cases for every pair of shapes (touching is not
// overlapping), and the separating-axis tests for boxes checked against an independent measure of the
// distance between the shapes (their edges against each other's volume).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/physics/detail/Geometry.h"
#include "engine/physics/detail/Hull.h"
#include "engine/physics/detail/Overlap.h"

namespace engine::detail {
namespace {

SolidShape Box(Vector3 center, Vector3 size, Vector3 euler = {}) {
    Quaternion q = Quaternion::Euler(euler);
    const Vector3 axis[3] = {q * Vector3{1, 0, 0}, q * Vector3{0, 1, 0}, q * Vector3{0, 0, 1}};
    return BoxShape(center, axis, size * 0.5f);
}

// A box as Box() makes it, with the whole arrangement then turned by 'turn' about the origin.
SolidShape TurnedBox(Quaternion turn, Vector3 center, Vector3 size, Vector3 euler) {
    Quaternion q = turn * Quaternion::Euler(euler);
    const Vector3 axis[3] = {q * Vector3{1, 0, 0}, q * Vector3{0, 1, 0}, q * Vector3{0, 0, 1}};
    return BoxShape(turn * center, axis, size * 0.5f);
}

// Turns a pair of boxes off the world axes, so that their bounds no longer part them.
const Quaternion k_tilt = Quaternion::Euler(25, 40, 0);

SolidShape Sphere(Vector3 center, float radius) {
    return RoundShape(center, center, radius);
}

// A capsule between two cap centres.
SolidShape Capsule(Vector3 a, Vector3 b, float radius) {
    return RoundShape(a, b, radius);
}

TEST(OverlapTest, ShapePairsAtTheirEdges) {
    struct Case {
        const char* name;
        SolidShape a, b;
        bool overlap;
    };
    const Case cases[] = {
        {.name = "boxes face to face",
         .a = Box({0, 0, 0}, {2, 2, 2}),
         .b = Box({2, 0, 0}, {2, 2, 2}),
         .overlap = false},
        {.name = "boxes a hair into each other",
         .a = Box({0, 0, 0}, {2, 2, 2}),
         .b = Box({1.999f, 0, 0}, {2, 2, 2}),
         .overlap = true},
        {.name = "a box inside a box",
         .a = Box({0, 0, 0}, {4, 4, 4}),
         .b = Box({0.5f, 0, 0}, {1, 1, 1}, {10, 20, 30}),
         .overlap = true},
        // Bounds overlap and every face axis overlaps: only the axis across the two edges parts them.
        {.name = "box edges crossing just apart",
         .a = TurnedBox(k_tilt, {0, 0, 0}, {2, 2, 2}, {0, 0, 45}),
         .b = TurnedBox(k_tilt, {0, 2.8384f, 0}, {2, 2, 2}, {45, 0, 0}),
         .overlap = false},
        {.name = "box edges crossing just into each other",
         .a = TurnedBox(k_tilt, {0, 0, 0}, {2, 2, 2}, {0, 0, 45}),
         .b = TurnedBox(k_tilt, {0, 2.8184f, 0}, {2, 2, 2}, {45, 0, 0}),
         .overlap = true},
        {.name = "spheres touching",
         .a = Sphere({0, 0, 0}, 1),
         .b = Sphere({1.5f, 0, 0}, 0.5f),
         .overlap = false},
        {.name = "spheres a hair into each other",
         .a = Sphere({0, 0, 0}, 1),
         .b = Sphere({1.499f, 0, 0}, 0.5f),
         .overlap = true},
        {.name = "a sphere on a box face",
         .a = Sphere({0, 1.5f, 0}, 0.5f),
         .b = Box({0, 0, 0}, {2, 2, 2}),
         .overlap = false},
        {.name = "a sphere off a box corner, within its bounds",
         .a = Sphere({1.3f, 1.3f, 1.3f}, 0.5f),
         .b = Box({0, 0, 0}, {2, 2, 2}),
         .overlap = false},
        {.name = "a sphere on a box corner's diagonal, a hair in",
         .a = Sphere({1.28f, 1.28f, 1.28f}, 0.5f),
         .b = Box({0, 0, 0}, {2, 2, 2}),
         .overlap = true},
        {.name = "a sphere inside a box",
         .a = Sphere({0.2f, 0, 0}, 0.1f),
         .b = Box({0, 0, 0}, {2, 2, 2}),
         .overlap = true},
        {.name = "capsules crossing just apart",
         .a = Capsule({-2, 0, 0}, {2, 0, 0}, 0.5f),
         .b = Capsule({0, 1.001f, -2}, {0, 1.001f, 2}, 0.5f),
         .overlap = false},
        {.name = "capsules crossing just into each other",
         .a = Capsule({-2, 0, 0}, {2, 0, 0}, 0.5f),
         .b = Capsule({0, 0.999f, -2}, {0, 0.999f, 2}, 0.5f),
         .overlap = true},
        {.name = "a capsule along a box edge, apart",
         .a = Capsule({-3, 1.36f, 1.36f}, {3, 1.36f, 1.36f}, 0.5f),
         .b = Box({0, 0, 0}, {2, 2, 2}),
         .overlap = false},
        {.name = "a capsule along a box edge, in",
         .a = Capsule({-3, 1.34f, 1.34f}, {3, 1.34f, 1.34f}, 0.5f),
         .b = Box({0, 0, 0}, {2, 2, 2}),
         .overlap = true},
        {.name = "a capsule standing on a box",
         .a = Capsule({0.3f, 2.5f, 0}, {0.3f, 4, 0}, 0.5f),
         .b = Box({0, 0, 0}, {2, 4, 2}),
         .overlap = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Overlap(c.a, c.b), c.overlap);
        EXPECT_EQ(Overlap(c.b, c.a), c.overlap);
    }
}

TEST(OverlapTest, ShapesAgainstATriangle) {
    const Vector3 t0{-2, 0, -2}, t1{2, 0, -2}, t2{0, 0, 3};
    struct Case {
        const char* name;
        SolidShape shape;
        bool overlap;
    };
    const Case cases[] = {
        {.name = "a box resting on it", .shape = Box({0, 0.5f, 0}, {1, 1, 1}, {0, 30, 0}), .overlap = false},
        {.name = "a box cutting it", .shape = Box({0, 0.499f, 0}, {1, 1, 1}, {0, 30, 0}), .overlap = true},
        {.name = "a box beside it in its plane", .shape = Box({4, 0, 0}, {1, 1, 1}), .overlap = false},
        {.name = "a box through its edge only", .shape = Box({0, 0, -2.4f}, {1, 1, 1}), .overlap = true},
        // Beside the slanted edge, within the triangle's bounds: only the axes across the edges part it.
        {.name = "a turned box beside its slanted edge, within its bounds",
         .shape = Box({1.9f, 0, 1.0f}, {0.6f, 0.6f, 0.6f}, {10, 0, 45}),
         .overlap = false},
        {.name = "a box holding it whole", .shape = Box({0, 0, 0}, {10, 10, 10}), .overlap = true},
        {.name = "a sphere touching its face", .shape = Sphere({0, 0.5f, 0}, 0.5f), .overlap = false},
        {.name = "a sphere a hair into its face", .shape = Sphere({0, 0.499f, 0}, 0.5f), .overlap = true},
        {.name = "a sphere beyond its corner, within its bounds",
         .shape = Sphere({2.05f, 0.05f, -2.05f}, 0.08f),
         .overlap = false},
        {.name = "a capsule lying across it",
         .shape = Capsule({-5, 0.2f, 0}, {5, 0.2f, 0}, 0.25f),
         .overlap = true},
        {.name = "a capsule piercing it", .shape = Capsule({0, -1, 0}, {0, 1, 0}, 0.01f), .overlap = true},
        {.name = "a capsule standing just above it",
         .shape = Capsule({0, 0.501f, 0}, {0, 2, 0}, 0.5f),
         .overlap = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OverlapTriangle(c.shape, t0, t1, t2), c.overlap);
    }
}

struct Rng {
    std::uint32_t s;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
    Vector3 In(float extent) {
        return {Range(-extent, extent), Range(-extent, extent), Range(-extent, extent)};
    }
};

Vector3 Corner(const SolidShape& box, int k) {
    Vector3 p = box.center;
    for (int i = 0; i < 3; ++i)
        p = p + box.axis[i] * (((k >> i) & 1) ? box.half[i] : -box.half[i]);
    return p;
}

Vector3 InFrame(const SolidShape& box, Vector3 p) {
    Vector3 d = p - box.center;
    return {Vector3::Dot(d, box.axis[0]), Vector3::Dot(d, box.axis[1]), Vector3::Dot(d, box.axis[2])};
}

// The distance from each of a box's 12 edges to another box (0 when one enters it).
float EdgesToBox(const SolidShape& from, const SolidShape& box) {
    float best = 1e30f;
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < 3; ++i)
            if (!((k >> i) & 1))
                best = std::min(best, SegmentBoxDistance(InFrame(box, Corner(from, k)),
                                                         InFrame(box, Corner(from, k | (1 << i))), box.half));
    return best;
}

// Two boxes are apart by the nearest of either's edges to the other; 0 when they meet.
float BoxDistance(const SolidShape& a, const SolidShape& b) {
    return std::min(EdgesToBox(a, b), EdgesToBox(b, a));
}

float BoxTriangleDistance(const SolidShape& box, Vector3 a, Vector3 b, Vector3 c) {
    float best = std::min({SegmentBoxDistance(InFrame(box, a), InFrame(box, b), box.half),
                           SegmentBoxDistance(InFrame(box, b), InFrame(box, c), box.half),
                           SegmentBoxDistance(InFrame(box, c), InFrame(box, a), box.half)});
    Vector3 s, t;
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < 3; ++i)
            if (!((k >> i) & 1))
                best = std::min(
                    best, SegmentTriangleClosest(Corner(box, k), Corner(box, k | (1 << i)), a, b, c, s, t));
    return best;
}

SolidShape RandomBox(Rng& rng, float spread) {
    return Box(rng.In(spread), {rng.Range(0.1f, 2), rng.Range(0.1f, 2), rng.Range(0.1f, 2)},
               {rng.Range(0, 360), rng.Range(0, 360), rng.Range(0, 360)});
}

SolidShape Shrunk(const SolidShape& box, float by) {
    return BoxShape(box.center, box.axis, box.half - Vector3{by, by, by});
}

// Pairs clearly apart must be refused and pairs that still meet when shrunk must overlap; the sliver of
// pairs within the tolerance between is left to rounding.
constexpr float k_clear = 2e-3f;

TEST(OverlapTest, BoxesAgreeWithTheirEdgeDistances) {
    Rng rng{11};
    int apart = 0, overlapping = 0;
    for (int n = 0; n < 3000; ++n) {
        SolidShape a = RandomBox(rng, 0.3f), b = RandomBox(rng, 1.8f);
        SCOPED_TRACE(n);
        if (BoxDistance(a, b) > k_clear) {
            ++apart;
            ASSERT_FALSE(Overlap(a, b));
            ASSERT_FALSE(Overlap(b, a));
        } else if (BoxDistance(Shrunk(a, k_clear), Shrunk(b, k_clear)) == 0.0f) {
            ++overlapping;
            ASSERT_TRUE(Overlap(a, b));
            ASSERT_TRUE(Overlap(b, a));
        }
    }
    // Both outcomes were tried often enough for a missing axis to show.
    EXPECT_GT(apart, 500);
    EXPECT_GT(overlapping, 500);
}

TEST(OverlapTest, BoxesAgainstTrianglesAgreeWithTheirEdgeDistances) {
    Rng rng{17};
    int apart = 0, overlapping = 0;
    for (int n = 0; n < 3000; ++n) {
        SolidShape box = RandomBox(rng, 0.3f);
        Vector3 a = rng.In(1.6f), b = a + rng.In(2.5f), c = a + rng.In(2.5f);
        SCOPED_TRACE(n);
        if (BoxTriangleDistance(box, a, b, c) > k_clear) {
            ++apart;
            ASSERT_FALSE(OverlapTriangle(box, a, b, c));
        } else if (BoxTriangleDistance(Shrunk(box, k_clear), a, b, c) == 0.0f) {
            ++overlapping;
            ASSERT_TRUE(OverlapTriangle(box, a, b, c));
        }
    }
    EXPECT_GT(apart, 500);
    EXPECT_GT(overlapping, 500);
}

// A cone lying along z (its apex at -1.75, its half-round base at 1.75, as a vision cone), turned and placed
// far from the origin as in a long level, against boxes all round it. However the test gets to its answer
// (a corner deep inside the other shape, extents along the hull's faces kept from one box to the next), it
// must be the answer of every separating axis tried in turn.
TEST(OverlapTest, HullsAgainstBoxesAgreeWithEveryAxis) {
    std::vector<Vector3> cone{{0, 0, -1.75f}};
    for (int i = 0; i <= 10; ++i) {
        float angle = 3.14159265f * float(i) / 10.0f;
        cone.push_back({std::cos(angle), 0.45f * std::sin(angle), 1.75f});
    }
    HullGeometry hull;
    ASSERT_TRUE(BuildHull(cone, Vector3::one(), hull));
    const Vector3 k_units[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Rng rng{23};
    int apart = 0, overlapping = 0;
    for (int placement = 0; placement < 40; ++placement) {
        Quaternion q = Quaternion::Euler({rng.Range(0, 360), rng.Range(0, 360), rng.Range(0, 360)});
        const Vector3 axis[3] = {q * k_units[0], q * k_units[1], q * k_units[2]};
        const Vector3 where = Vector3{150, 2, -40} + rng.In(5);
        SolidShape alone = HullShape(where, axis, hull);
        SolidShape kept = alone;
        FaceExtents faces;
        kept.hullFaces = &faces;
        const Polytope placed = HullPolytope(hull, where, axis);
        for (int n = 0; n < 100; ++n) {
            SolidShape box = RandomBox(rng, 2.5f);
            box = BoxShape(box.center + where, box.axis, box.half);
            Vector3 corners[8];
            for (int k = 0; k < 8; ++k)
                corners[k] = {k & 1 ? box.half.x : -box.half.x, k & 2 ? box.half.y : -box.half.y,
                              k & 4 ? box.half.z : -box.half.z};
            const Polytope boxPolytope{corners, 8, k_units,    3,
                                       k_units, 3, box.center, {box.axis[0], box.axis[1], box.axis[2]}};
            const bool everyAxis = PolytopesOverlap(placed, boxPolytope);
            SCOPED_TRACE(placement * 100 + n);
            ASSERT_EQ(Overlap(alone, box), everyAxis);
            ASSERT_EQ(Overlap(box, alone), everyAxis);
            ASSERT_EQ(Overlap(kept, box), everyAxis);
            ++(everyAxis ? overlapping : apart);
        }
    }
    EXPECT_GT(apart, 500);
    EXPECT_GT(overlapping, 500);
}

} // namespace
} // namespace engine::detail
