#pragma once
// Small exact geometry the physics module needs beside Bullet: closest points on segments and triangles,
// analytic ray tests against boxes, spheres and capsules, and the support point of a query capsule. These
// make ray hits exact and let casts measure their contact distance without Bullet's sweep tolerance.
#include <cmath>

#include "engine/math/Vector3.h"

namespace engine::detail {

// Closest point to p on the segment ab. Always inlined: the sweeps call it in their inner loops.
[[gnu::always_inline]] inline Vector3 ClosestOnSegment(Vector3 p, Vector3 a, Vector3 b) {
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    if (len2 <= 1e-12f) return a;
    float t = Vector3::Dot(p - a, ab) / len2;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return a + ab * t;
}

// Closest points between segments p1q1 and p2q2 (c1 on the first, c2 on the second).
void ClosestBetweenSegments(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2, Vector3& c1, Vector3& c2);

// Closest point to p on the triangle abc.
Vector3 ClosestOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c);

// The point of a capsule (cap centres a, b; radius r) farthest along 'dir' (unit).
inline Vector3 CapsuleSupport(Vector3 a, Vector3 b, float r, Vector3 dir) {
    return (Vector3::Dot(a, dir) >= Vector3::Dot(b, dir) ? a : b) + dir * r;
}

// Ray (origin o, unit direction d) against shapes in their own frame, centred at the origin. Each returns
// the entry distance and outward normal; false when missed or when the origin is already inside.
bool RayBox(Vector3 o, Vector3 d, Vector3 half, float maxT, float& t, Vector3& n);
bool RaySphere(Vector3 o, Vector3 d, float r, float maxT, float& t, Vector3& n);
bool RayCapsule(Vector3 o, Vector3 d, Vector3 a, Vector3 b, float r, float maxT, float& t, Vector3& n);

// Closest points between the segment pq and the triangle abc; returns their distance (0 when the segment
// pierces the triangle).
float SegmentTriangleClosest(Vector3 p, Vector3 q, Vector3 a, Vector3 b, Vector3 c, Vector3& onSegment,
                             Vector3& onTriangle);

// A capsule (cap centres a0, a1, radius r) swept along the unit direction d for at most maxT against the
// triangle abc (solid from both sides). Returns false when it misses, or when the capsule already overlaps
// the triangle deeper than 'startTolerance' at the start; else the distance travelled, the normal at the
// touch (from the triangle toward the capsule) and the touching point.
bool SweepCapsuleTriangle(Vector3 a0, Vector3 a1, float r, Vector3 d, float maxT, Vector3 a, Vector3 b,
                          Vector3 c, float startTolerance, float& t, Vector3& normal, Vector3& point);

// Distance from the segment pq to a box of half extents h centred at the origin (0 when they intersect).
float SegmentBoxDistance(Vector3 p, Vector3 q, Vector3 h);

// The same sweep against a box of half extents 'half' centred at the origin (the capsule given in the box's
// frame), and against a static capsule (cap centres b0, b1, radius rb; a sphere when b0 == b1).
bool SweepCapsuleBox(Vector3 a0, Vector3 a1, float r, Vector3 d, float maxT, Vector3 half,
                     float startTolerance, float& t, Vector3& normal, Vector3& point);
bool SweepCapsuleCapsule(Vector3 a0, Vector3 a1, float r, Vector3 d, float maxT, Vector3 b0, Vector3 b1,
                         float rb, float startTolerance, float& t, Vector3& normal, Vector3& point);

} // namespace engine::detail
