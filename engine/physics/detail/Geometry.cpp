#include "engine/physics/detail/Geometry.h"

#include <algorithm>

namespace engine::detail {

namespace {

// The body of ClosestBetweenSegments, inlined into the triangle tests that call it several times per triangle
// (the whole-program optimiser would otherwise leave it a call).
[[gnu::always_inline]] inline void ClosestSegments(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2,
                                                   Vector3& c1, Vector3& c2) {
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = d1.sqrMagnitude(), e = d2.sqrMagnitude(), f = Vector3::Dot(d2, r);
    float s = 0.0f, t = 0.0f;
    constexpr float k_degenerate = 1e-12f;
    if (a <= k_degenerate && e <= k_degenerate) {
        c1 = p1;
        c2 = p2;
        return;
    }
    if (a <= k_degenerate) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = Vector3::Dot(d1, r);
        if (e <= k_degenerate) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = Vector3::Dot(d1, d2), denom = a * e - b * b;
            s = denom > k_degenerate ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

} // namespace

void ClosestBetweenSegments(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2, Vector3& c1, Vector3& c2) {
    ClosestSegments(p1, q1, p2, q2, c1, c2);
}

namespace {

// The body of ClosestOnTriangle, inlined into the segment-against-triangle distance that calls it twice per
// triangle.
[[gnu::always_inline]] inline Vector3 ClosestOnTriangleInline(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
    // Voronoi regions of the triangle's vertices, edges and face.
    Vector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    Vector3 bp = p - b;
    float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    Vector3 cp = p - c;
    float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

} // namespace

Vector3 ClosestOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
    return ClosestOnTriangleInline(p, a, b, c);
}

// Intersects the ray with the three pairs of parallel faces and keeps the latest entry and the
// earliest exit. From (-3,0,0) along +x against half extents of 1, x gives entry 2 and exit 4, y
// and z are skipped as parallel, and the result is t = 2 with normal (-1,0,0).
bool RayBox(Vector3 o, Vector3 d, Vector3 half, float maxT, float& t, Vector3& n) {
    float tEnter = -1e30f, tExit = 1e30f;
    int axis = -1;
    float sign = 0.0f;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(o[i]) > half[i]) inside = false;
        // A ray parallel to this pair of faces can't cross them. It either stays between them, so
        // the axis sets no limit, or misses the box. This also avoids dividing by zero.
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > half[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float t0 = (-half[i] - o[i]) * inv, t1 = (half[i] - o[i]) * inv;
        float s = -1.0f;
        // Travelling toward the negative side, the ray meets the positive face first, so the
        // distances swap and the entry normal turns positive.
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1.0f;
        }
        if (t0 > tEnter) {
            tEnter = t0;
            axis = i;
            sign = s;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return false;
    }
    // An origin on or within the box gives no hit, and neither does a box that lies behind the ray
    // or past maxT.
    if (inside || axis < 0 || tEnter < 0.0f || tEnter > maxT) return false;
    t = tEnter;
    n = Vector3::zero();
    n[axis] = sign;
    return true;
}

// A start this far inside a surface still counts as touching it, not as starting inside.
constexpr float k_touchTolerance = 1e-5f;

namespace {

// The body of RaySphere, inlined into the ray-against-capsule test that calls it twice.
[[gnu::always_inline]] inline bool RaySphereInline(Vector3 o, Vector3 d, float r, float maxT, float& t,
                                                   Vector3& n) {
    float inner = std::max(0.0f, r - k_touchTolerance);
    if (o.sqrMagnitude() < inner * inner) return false; // starts inside
    float c = o.sqrMagnitude() - r * r;
    float b = Vector3::Dot(o, d);
    if (b > 0.0f) return false;
    float disc = b * b - c;
    if (disc < 0.0f) return false;
    float hit = -b - std::sqrt(disc);
    if (hit < 0.0f) hit = 0.0f;
    if (hit > maxT) return false;
    t = hit;
    n = (o + d * hit).normalized();
    return true;
}

} // namespace

bool RaySphere(Vector3 o, Vector3 d, float r, float maxT, float& t, Vector3& n) {
    return RaySphereInline(o, d, r, maxT, t, n);
}

namespace {

// The body of RayCapsule, inlined into the capsule-against-triangle sweep that calls it nine times per
// triangle.
[[gnu::always_inline]] inline bool RayCapsuleInline(Vector3 o, Vector3 d, Vector3 a, Vector3 b, float r,
                                                    float maxT, float& t, Vector3& n) {
    float inner = std::max(0.0f, r - k_touchTolerance);
    float start = (o - ClosestOnSegment(o, a, b)).sqrMagnitude();
    if (start < inner * inner) return false; // starts inside
    // The distance shrinks at most as fast as the point moves: too far to close within maxT.
    float reach = r + maxT * d.magnitude();
    if (start > reach * reach) return false;
    float best = 1e30f;
    Vector3 ba = b - a, oa = o - a;
    float length = ba.magnitude();
    if (length > 1e-6f) {
        // Infinite cylinder around ab, in components across the axis (well conditioned for long axes), kept
        // where the hit lies between the caps.
        Vector3 u = ba / length;
        float du = Vector3::Dot(d, u), ou = Vector3::Dot(oa, u);
        Vector3 dp = d - u * du, op = oa - u * ou;
        float A = dp.sqrMagnitude(), B = Vector3::Dot(op, dp), C = op.sqrMagnitude() - r * r;
        if (A > 1e-12f) {
            float disc = B * B - A * C;
            if (disc >= 0.0f) {
                float tc = (-B - std::sqrt(disc)) / A;
                float y = ou + tc * du;
                if (tc >= 0.0f && y > 0.0f && y < length) best = tc;
            }
        }
    }
    float ts;
    Vector3 ns;
    if (RaySphereInline(o - a, d, r, maxT, ts, ns) && ts < best) best = ts;
    if (RaySphereInline(o - b, d, r, maxT, ts, ns) && ts < best) best = ts;
    if (best > maxT) return false;
    t = best;
    Vector3 p = o + d * best;
    n = (p - ClosestOnSegment(p, a, b)).normalized();
    return true;
}

} // namespace

bool RayCapsule(Vector3 o, Vector3 d, Vector3 a, Vector3 b, float r, float maxT, float& t, Vector3& n) {
    return RayCapsuleInline(o, d, a, b, r, maxT, t, n);
}

namespace {

[[gnu::always_inline]] inline bool InsideTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c, Vector3 n) {
    return Vector3::Dot(Vector3::Cross(b - a, p - a), n) >= 0.0f &&
           Vector3::Dot(Vector3::Cross(c - b, p - b), n) >= 0.0f &&
           Vector3::Dot(Vector3::Cross(a - c, p - c), n) >= 0.0f;
}

} // namespace

float SegmentTriangleClosest(Vector3 p, Vector3 q, Vector3 a, Vector3 b, Vector3 c, Vector3& onSegment,
                             Vector3& onTriangle) {
    Vector3 n = Vector3::Cross(b - a, c - a);
    if (n.sqrMagnitude() > 1e-20f) {
        float dp = Vector3::Dot(n, p - a), dq = Vector3::Dot(n, q - a);
        if ((dp <= 0.0f && dq >= 0.0f) || (dp >= 0.0f && dq <= 0.0f)) {
            float denom = dp - dq;
            Vector3 x = std::fabs(denom) > 1e-20f ? p + (q - p) * (dp / denom) : p;
            if (InsideTriangle(x, a, b, c, n)) {
                onSegment = onTriangle = x;
                return 0.0f;
            }
        }
    }
    float best = 1e30f;
    auto consider = [&](Vector3 s, Vector3 t) {
        float d = (s - t).sqrMagnitude();
        if (d < best) {
            best = d;
            onSegment = s;
            onTriangle = t;
        }
    };
    consider(p, ClosestOnTriangleInline(p, a, b, c));
    consider(q, ClosestOnTriangleInline(q, a, b, c));
    const Vector3 edges[3][2] = {{a, b}, {b, c}, {c, a}};
    for (const auto& e : edges) {
        Vector3 s, t;
        ClosestSegments(p, q, e[0], e[1], s, t);
        consider(s, t);
    }
    return std::sqrt(best);
}

bool SweepCapsuleTriangle(Vector3 a0, Vector3 a1, float r, Vector3 d, float maxT, Vector3 a, Vector3 b,
                          Vector3 c, float startTolerance, float& t, Vector3& normal, Vector3& point) {
    Vector3 n = Vector3::Cross(b - a, c - a);
    if (n.sqrMagnitude() <= 1e-20f) return false; // a degenerate triangle has no face
    n = n.normalized();
    // The plane of the triangle is never reached: nothing on it can be.
    {
        float s0 = std::min(Vector3::Dot(n, a0 - a), Vector3::Dot(n, a1 - a));
        float s1 = std::max(Vector3::Dot(n, a0 - a), Vector3::Dot(n, a1 - a));
        float dn = Vector3::Dot(n, d) * maxT;
        if (s0 > r && s0 + dn > r) return false;
        if (s1 < -r && s1 + dn < -r) return false;
    }
    Vector3 onS, onT;
    float start = SegmentTriangleClosest(a0, a1, a, b, c, onS, onT);
    if (start < r - startTolerance) return false;
    // The distance changes at most as fast as the capsule moves, so a triangle far from both ends of the
    // path cannot be touched in between.
    if (start - maxT > r) return false;
    float end = SegmentTriangleClosest(a0 + d * maxT, a1 + d * maxT, a, b, c, onS, onT);
    if (start + end - maxT > 2.0f * r) return false;
    float best = maxT;
    bool found = false;
    auto take = [&](float tt, Vector3 nn, Vector3 pp) {
        if (tt < 0.0f) tt = 0.0f;
        if (tt > best || (found && tt == best)) return;
        best = tt;
        normal = nn;
        point = pp;
        found = true;
    };
    // A cap's sphere onto the face.
    for (Vector3 pt : {a0, a1}) {
        float s = Vector3::Dot(n, pt - a);
        float side = s >= 0.0f ? 1.0f : -1.0f;
        float approach = -side * Vector3::Dot(n, d);
        if (approach <= 1e-9f) continue;
        float tt = (side * s - r) / approach;
        if (tt > best) continue;
        Vector3 contact = pt + d * std::max(tt, 0.0f) - n * (side * r);
        if (InsideTriangle(contact, a, b, c, n)) take(tt, n * side, contact);
    }
    const Vector3 edges[3][2] = {{a, b}, {b, c}, {c, a}};
    float tt;
    Vector3 nn;
    // A cap's sphere onto an edge (the edge as a capsule of radius r).
    for (Vector3 pt : {a0, a1})
        for (const auto& e : edges)
            if (RayCapsuleInline(pt, d, e[0], e[1], r, best, tt, nn)) take(tt, nn, pt + d * tt - nn * r);
    // A corner of the triangle onto the capsule's side (the corner moving the other way).
    for (Vector3 v : {a, b, c})
        if (RayCapsuleInline(v, -d, a0, a1, r, best, tt, nn)) take(tt, -nn, v);
    // The capsule's axis across an edge, both away from their ends.
    Vector3 axis = a1 - a0;
    for (const auto& e : edges) {
        Vector3 m = Vector3::Cross(axis, e[1] - e[0]);
        if (m.sqrMagnitude() < 1e-12f) continue;
        m = m.normalized();
        float h0 = Vector3::Dot(a0 - e[0], m);
        float dm = Vector3::Dot(d, m);
        float side = h0 >= 0.0f ? 1.0f : -1.0f;
        if (-side * dm <= 1e-9f) continue;
        tt = (side * r - h0) / dm;
        if (tt < 0.0f || tt > best) continue;
        Vector3 s, q;
        ClosestSegments(a0 + d * tt, a1 + d * tt, e[0], e[1], s, q);
        if (std::fabs((s - q).magnitude() - r) < 1e-4f) take(tt, m * side, q);
    }
    if (!found) return false;
    t = best;
    return true;
}

// Works like the segment and triangle test: zero if the segment enters the box, otherwise the
// least distance from its ends to the box and from the segment to the twelve edges. Squared
// distances are compared until the end.
float SegmentBoxDistance(Vector3 p, Vector3 q, Vector3 h) {
    // Slab test: does the segment pass through the box?
    float t0 = 0.0f, t1 = 1.0f;
    Vector3 d = q - p;
    bool crosses = true;
    for (int i = 0; i < 3 && crosses; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(p[i]) > h[i]) crosses = false;
            continue;
        }
        float a = (-h[i] - p[i]) / d[i], b = (h[i] - p[i]) / d[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) crosses = false;
    }
    if (crosses) return 0.0f;
    // Clamping a point to the extents gives the nearest point of the box, so an end point needs no
    // test per face.
    auto toBox = [&](Vector3 x) { return (Vector3::Max(-h, Vector3::Min(h, x)) - x).sqrMagnitude(); };
    float best = std::min(toBox(p), toBox(q));
    Vector3 lo = Vector3::Min(p, q), hi = Vector3::Max(p, q);
    for (int axis = 0; axis < 3; ++axis) {
        int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int su = -1; su <= 1; su += 2)
            for (int sv = -1; sv <= 1; sv += 2) {
                // The gap between the segment's box and the edge bounds their distance from below.
                float gu = std::max({0.0f, lo[u] - float(su) * h[u], float(su) * h[u] - hi[u]});
                float gv = std::max({0.0f, lo[v] - float(sv) * h[v], float(sv) * h[v] - hi[v]});
                float ga = std::max({0.0f, lo[axis] - h[axis], -h[axis] - hi[axis]});
                // Skips the costly segment solve when this edge can't improve the result: gaps of
                // 2, 1 and 0 give 5, which is no use once 'best' is 4.
                if (gu * gu + gv * gv + ga * ga >= best) continue;
                Vector3 e0, e1;
                e0[axis] = -h[axis];
                e1[axis] = h[axis];
                e0[u] = e1[u] = su * h[u];
                e0[v] = e1[v] = sv * h[v];
                Vector3 c1, c2;
                ClosestBetweenSegments(p, q, e0, e1, c1, c2);
                best = std::min(best, (c1 - c2).sqrMagnitude());
            }
    }
    return std::sqrt(best);
}

// Uses the same scheme as the triangle sweep, in the box's frame: reject by bounds and distances,
// then try caps on faces, caps and axis on edges, and corners on the capsule's side. The caller
// has to turn the resulting normal and point back to its own frame.
bool SweepCapsuleBox(Vector3 a0, Vector3 a1, float r, Vector3 d, float maxT, Vector3 h, float startTolerance,
                     float& t, Vector3& normal, Vector3& point) {
    // The path's box in the box's frame must come within r of it.
    Vector3 end0 = a0 + d * maxT, end1 = a1 + d * maxT;
    Vector3 lo = Vector3::Min(Vector3::Min(a0, a1), Vector3::Min(end0, end1));
    Vector3 hi = Vector3::Max(Vector3::Max(a0, a1), Vector3::Max(end0, end1));
    for (int i = 0; i < 3; ++i)
        if (lo[i] > h[i] + r || hi[i] < -h[i] - r) return false;
    float start = SegmentBoxDistance(a0, a1, h);
    if (start < r - startTolerance) return false;
    if (start - maxT > r) return false;
    if (start + SegmentBoxDistance(end0, end1, h) - maxT > 2.0f * r) return false; // far from both path ends
    bool found = false;
    float best = maxT, tt;
    Vector3 nn;
    auto take = [&](float at, Vector3 n, Vector3 p) {
        if (at < 0.0f) at = 0.0f;
        if (at > best || (found && at == best)) return;
        best = at;
        normal = n;
        point = p;
        found = true;
    };
    // A cap's sphere onto a face that faces the motion.
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(d[axis]) < 1e-9f) continue;
        float s = d[axis] < 0.0f ? 1.0f : -1.0f; // the face whose outward normal opposes the motion
        int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (Vector3 p : {a0, a1}) {
            float gap = s * p[axis] - h[axis] - r;
            if (gap < -startTolerance) continue; // behind the face's plane: that face is not met first
            // The gap is closed at the speed along this axis: with h = 1, r = 0.5 and a centre at
            // 3 moving at -1, the gap is 1.5 and so is the distance.
            float at = gap / (-s * d[axis]);
            if (at > best) continue;
            Vector3 c = p + d * std::max(at, 0.0f);
            // The flat part of the face ends at its borders. A cap that comes down beyond them can
            // only touch an edge or corner, which are tested below.
            if (std::fabs(c[u]) > h[u] || std::fabs(c[v]) > h[v]) continue;
            Vector3 n;
            n[axis] = s;
            c[axis] = s * h[axis];
            take(at, n, c);
        }
    }
    // Edges (as capsules of radius r) against the caps and the axis; corners against the capsule's side.
    Vector3 axisDir = a1 - a0;
    for (int axis = 0; axis < 3; ++axis) {
        int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int su = -1; su <= 1; su += 2)
            for (int sv = -1; sv <= 1; sv += 2) {
                Vector3 e0, e1;
                e0[axis] = -h[axis];
                e1[axis] = h[axis];
                e0[u] = e1[u] = float(su) * h[u];
                e0[v] = e1[v] = float(sv) * h[v];
                // An edge outside the path's box grown by r cannot be touched.
                if (e0[u] < lo[u] - r || e0[u] > hi[u] + r || e0[v] < lo[v] - r || e0[v] > hi[v] + r)
                    continue;
                if (h[axis] < lo[axis] - r || -h[axis] > hi[axis] + r) continue;
                // The edge capsule has round ends, so this also covers a cap meeting a corner of
                // the box.
                for (Vector3 p : {a0, a1})
                    if (RayCapsule(p, d, e0, e1, r, best, tt, nn)) take(tt, nn, p + d * tt - nn * r);
                Vector3 m = Vector3::Cross(axisDir, e1 - e0);
                if (m.sqrMagnitude() < 1e-12f) continue;
                m = m.normalized();
                float h0 = Vector3::Dot(a0 - e0, m), dm = Vector3::Dot(d, m);
                float side = h0 >= 0.0f ? 1.0f : -1.0f;
                if (-side * dm <= 1e-9f) continue;
                tt = (side * r - h0) / dm;
                if (tt < 0.0f || tt > best) continue;
                Vector3 c1, c2;
                ClosestBetweenSegments(a0 + d * tt, a1 + d * tt, e0, e1, c1, c2);
                // As in the triangle sweep, the line solution counts only if the actual segments
                // are r apart there.
                if (std::fabs((c1 - c2).magnitude() - r) < 1e-4f) take(tt, m * side, c2);
            }
    }
    // The three low bits of k choose the signs: k = 5 gives (+x, -y, +z).
    for (int k = 0; k < 8; ++k) {
        Vector3 corner{(k & 1) ? h.x : -h.x, (k & 2) ? h.y : -h.y, (k & 4) ? h.z : -h.z};
        bool near = true;
        for (int i = 0; i < 3; ++i)
            near = near && corner[i] >= lo[i] - r && corner[i] <= hi[i] + r;
        // The capsule moving along d is the same as the corner moving along -d. The normal found
        // points from the capsule to the corner, so it is negated to point from the box to the
        // capsule.
        if (near && RayCapsule(corner, -d, a0, a1, r, best, tt, nn)) take(tt, -nn, corner);
    }
    if (!found) return false;
    t = best;
    return true;
}

// Only the sum of the radii matters for when the two touch, so one axis is swept against the other
// with radius R. The static capsule's own radius returns at the end, to place the point on its
// surface.
bool SweepCapsuleCapsule(Vector3 a0, Vector3 a1, float r, Vector3 d, float maxT, Vector3 b0, Vector3 b1,
                         float rb, float startTolerance, float& t, Vector3& normal, Vector3& point) {
    float R = r + rb;
    Vector3 c1, c2;
    ClosestBetweenSegments(a0, a1, b0, b1, c1, c2);
    float start = (c1 - c2).magnitude();
    if (start < R - startTolerance) return false;
    if (start - maxT > R) return false;
    ClosestBetweenSegments(a0 + d * maxT, a1 + d * maxT, b0, b1, c1, c2);
    if (start + (c1 - c2).magnitude() - maxT > 2.0f * R) return false; // far from both ends of the path
    bool found = false;
    float best = maxT, tt;
    Vector3 nn;
    auto take = [&](float at, Vector3 n) {
        if (at > best || (found && at == best)) return;
        best = at;
        normal = n;
        found = true;
    };
    // The moving caps against the static capsule grown by r, and the static caps against the moving one.
    for (Vector3 p : {a0, a1})
        if (RayCapsule(p, d, b0, b1, R, best, tt, nn)) take(tt, nn);
    for (Vector3 p : {b0, b1})
        if (RayCapsule(p, -d, a0, a1, R, best, tt, nn)) take(tt, -nn);
    // The two axes crossing, away from their ends.
    Vector3 m = Vector3::Cross(a1 - a0, b1 - b0);
    // Parallel axes have no common perpendicular to solve along, and the cap tests above already
    // cover them.
    if (m.sqrMagnitude() > 1e-12f) {
        m = m.normalized();
        float h0 = Vector3::Dot(a0 - b0, m), dm = Vector3::Dot(d, m);
        float side = h0 >= 0.0f ? 1.0f : -1.0f;
        if (-side * dm > 1e-9f) {
            tt = (side * R - h0) / dm;
            if (tt >= 0.0f && tt <= best) {
                ClosestBetweenSegments(a0 + d * tt, a1 + d * tt, b0, b1, c1, c2);
                if (std::fabs((c1 - c2).magnitude() - R) < 1e-4f) take(tt, m * side);
            }
        }
    }
    if (!found) return false;
    t = std::max(best, 0.0f);
    // The touching point on the static capsule's surface.
    ClosestBetweenSegments(a0 + d * t, a1 + d * t, b0, b1, c1, c2);
    point = c2 + normal * rb;
    return true;
}

} // namespace engine::detail
