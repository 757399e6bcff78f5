#include "engine/physics/detail/Overlap.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/Geometry.h"

namespace engine::detail {

namespace {

// Edges closer to parallel than this (the cosine of their angle) have no separating axis of their own: the
// axis across them is a rounding-noise direction, and the face axes already decide such pairs.
constexpr float k_parallelCos = 1.0f - 1e-6f;

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

Vector3 ToFrame(const SolidShape& box, Vector3 p) {
    Vector3 d = p - box.center;
    return {Vector3::Dot(d, box.axis[0]), Vector3::Dot(d, box.axis[1]), Vector3::Dot(d, box.axis[2])};
}

// Separating axes of two boxes (their 3 + 3 face normals and the 9 directions across an edge of each); the
// boxes overlap when no axis parts their projections. Projections that only meet count as parted.
bool BoxesOverlap(const SolidShape& A, const SolidShape& B) {
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Vector3::Dot(A.axis[i], B.axis[j]);
            AbsR[i][j] = std::fabs(R[i][j]);
        }
    Vector3 d = B.center - A.center;
    float t[3] = {Vector3::Dot(d, A.axis[0]), Vector3::Dot(d, A.axis[1]), Vector3::Dot(d, A.axis[2])};
    const Vector3& a = A.half;
    const Vector3& b = B.half;
    for (int i = 0; i < 3; ++i) {
        float rb = b.x * AbsR[i][0] + b.y * AbsR[i][1] + b.z * AbsR[i][2];
        if (std::fabs(t[i]) >= a[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = a.x * AbsR[0][j] + a.y * AbsR[1][j] + a.z * AbsR[2][j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) >= ra + b[j]) return false;
    }
    // Across A's edge i and B's edge j, in A's frame.
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            if (AbsR[i][j] > k_parallelCos) continue;
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
            float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) >= ra + rb) return false;
        }
    }
    return true;
}

// A box and a triangle, by separating axes in the box's frame: the box's 3 face normals, the triangle's
// normal, and the 9 directions across a box edge and a triangle edge.
bool BoxTriangleOverlap(const SolidShape& box, Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 v[3] = {ToFrame(box, a), ToFrame(box, b), ToFrame(box, c)};
    const Vector3& h = box.half;
    auto parted = [&](Vector3 axis) {
        float p0 = Vector3::Dot(v[0], axis), p1 = Vector3::Dot(v[1], axis), p2 = Vector3::Dot(v[2], axis);
        float r = Vector3::Dot(h, Abs(axis));
        return std::min({p0, p1, p2}) >= r || std::max({p0, p1, p2}) <= -r;
    };
    for (int i = 0; i < 3; ++i)
        if (std::min({v[0][i], v[1][i], v[2][i]}) >= h[i] || std::max({v[0][i], v[1][i], v[2][i]}) <= -h[i])
            return false;
    const Vector3 e[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    Vector3 n = Vector3::Cross(e[0], e[1]);
    // A sliver with no area has no normal of its own; its edges' axes still decide it.
    if (n.sqrMagnitude() > 1e-12f * e[0].sqrMagnitude() * e[1].sqrMagnitude() && parted(n)) return false;
    for (int i = 0; i < 3; ++i) {
        Vector3 boxEdge;
        boxEdge[i] = 1.0f;
        for (const Vector3& edge : e) {
            Vector3 axis = Vector3::Cross(boxEdge, edge);
            float len2 = edge.sqrMagnitude();
            if (axis.sqrMagnitude() <= (1.0f - k_parallelCos * k_parallelCos) * len2) continue;
            if (parted(axis)) return false;
        }
    }
    return true;
}

// A round shape and a box: the segment must come nearer the box than the radius.
bool RoundBoxOverlap(const SolidShape& round, const SolidShape& box) {
    return SegmentBoxDistance(ToFrame(box, round.a), ToFrame(box, round.b), box.half) < round.radius;
}

// The unit axes: a box's face normals and edge directions in its own frame, and the frame of a shape given
// in world space.
constexpr Vector3 k_axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// A corner this far inside the other shape is inside it whatever the rounding: along every axis the
// projections then overlap by far more than their rounding, so the separating-axis test finds no axis.
constexpr float k_sureInside = 0.01f;

// Whether a corner of the hull lies deep inside the box, or a corner of the box deep inside the hull: then
// the two surely overlap (the full test would say so too, at far greater cost).
bool HullBoxSurelyOverlap(const SolidShape& hull, const SolidShape& box) {
    const HullGeometry& h = *hull.hull;
    const Vector3 inner = box.half - Vector3::one() * k_sureInside;
    if (inner.x > 0.0f && inner.y > 0.0f && inner.z > 0.0f)
        for (const Vector3& v : h.vertices) {
            Vector3 l =
                ToFrame(box, hull.center + hull.axis[0] * v.x + hull.axis[1] * v.y + hull.axis[2] * v.z);
            if (std::fabs(l.x) < inner.x && std::fabs(l.y) < inner.y && std::fabs(l.z) < inner.z) return true;
        }
    for (int i = 0; i < 8; ++i) {
        Vector3 c{i & 1 ? box.half.x : -box.half.x, i & 2 ? box.half.y : -box.half.y,
                  i & 4 ? box.half.z : -box.half.z};
        Vector3 l = ToFrame(hull, box.center + box.axis[0] * c.x + box.axis[1] * c.y + box.axis[2] * c.z);
        bool inside = true;
        for (std::size_t f = 0; f < h.normals.size() && inside; ++f)
            inside = Vector3::Dot(h.normals[f], l) - h.offsets[f] < -k_sureInside;
        if (inside) return true;
    }
    return false;
}

// A hull and any other shape: separating axes against a box or another hull, the segment's distance for a
// round shape.
bool HullOverlap(const SolidShape& hull, const SolidShape& o) {
    Polytope p = HullPolytope(*hull.hull, hull.center, hull.axis);
    if (o.hull) return PolytopesOverlap(p, HullPolytope(*o.hull, o.center, o.axis), hull.hullFaces);
    if (o.box) {
        if (HullBoxSurelyOverlap(hull, o)) return true;
        Vector3 corners[8];
        for (int i = 0; i < 8; ++i)
            corners[i] = {i & 1 ? o.half.x : -o.half.x, i & 2 ? o.half.y : -o.half.y,
                          i & 4 ? o.half.z : -o.half.z};
        Polytope box{corners, 8, k_axes, 3, k_axes, 3, o.center, {o.axis[0], o.axis[1], o.axis[2]}};
        return PolytopesOverlap(p, box, hull.hullFaces);
    }
    return HullSegmentDistance(*hull.hull, ToFrame(hull, o.a), ToFrame(hull, o.b)) < o.radius;
}

bool HullTriangleOverlap(const SolidShape& hull, Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 corners[3] = {a, b, c};
    const Vector3 edges[3] = {(b - a).normalized(), (c - b).normalized(), (a - c).normalized()};
    const Vector3 normal[1] = {Vector3::Cross(b - a, c - a).normalized()};
    // A sliver with no area has no normal of its own; its edges' axes still decide it.
    Polytope triangle{corners, 3, normal,          normal[0] == Vector3::zero() ? 0 : 1,
                      edges,   3, Vector3::zero(), {k_axes[0], k_axes[1], k_axes[2]}};
    return PolytopesOverlap(HullPolytope(*hull.hull, hull.center, hull.axis), triangle, hull.hullFaces);
}

} // namespace

SolidShape BoxShape(Vector3 center, const Vector3 (&axis)[3], Vector3 half) {
    SolidShape s;
    s.box = true;
    s.center = center;
    for (int i = 0; i < 3; ++i)
        s.axis[i] = axis[i];
    s.half = half;
    Vector3 reach = Abs(axis[0]) * half.x + Abs(axis[1]) * half.y + Abs(axis[2]) * half.z;
    s.min = center - reach;
    s.max = center + reach;
    return s;
}

SolidShape RoundShape(Vector3 a, Vector3 b, float radius) {
    SolidShape s;
    s.a = a;
    s.b = b;
    s.center = (a + b) * 0.5f;
    s.radius = radius;
    Vector3 r{radius, radius, radius};
    s.min = Vector3::Min(a, b) - r;
    s.max = Vector3::Max(a, b) + r;
    return s;
}

SolidShape HullShape(Vector3 center, const Vector3 (&axis)[3], const HullGeometry& hull) {
    SolidShape s;
    s.hull = &hull;
    s.center = center;
    for (int i = 0; i < 3; ++i)
        s.axis[i] = axis[i];
    s.min = s.max = center;
    for (std::size_t i = 0; i < hull.vertices.size(); ++i) {
        Vector3 v = hull.vertices[i];
        Vector3 w = center + axis[0] * v.x + axis[1] * v.y + axis[2] * v.z;
        s.min = i == 0 ? w : Vector3::Min(s.min, w);
        s.max = i == 0 ? w : Vector3::Max(s.max, w);
    }
    return s;
}

bool Overlap(const SolidShape& s, const SolidShape& o) {
    if (BoundsApart(s, o.min, o.max)) return false;
    if (s.hull) return HullOverlap(s, o);
    if (o.hull) return HullOverlap(o, s);
    if (s.box && o.box) return BoxesOverlap(s, o);
    if (o.box) return RoundBoxOverlap(s, o);
    if (s.box) return RoundBoxOverlap(o, s);
    Vector3 cs, co;
    ClosestBetweenSegments(s.a, s.b, o.a, o.b, cs, co);
    float reach = s.radius + o.radius;
    return (cs - co).sqrMagnitude() < reach * reach;
}

bool OverlapTriangle(const SolidShape& s, Vector3 a, Vector3 b, Vector3 c) {
    if (BoundsApart(s, Vector3::Min(Vector3::Min(a, b), c), Vector3::Max(Vector3::Max(a, b), c)))
        return false;
    if (s.hull) return HullTriangleOverlap(s, a, b, c);
    if (s.box) return BoxTriangleOverlap(s, a, b, c);
    Vector3 onSegment, onTriangle;
    return SegmentTriangleClosest(s.a, s.b, a, b, c, onSegment, onTriangle) < s.radius;
}

} // namespace engine::detail
