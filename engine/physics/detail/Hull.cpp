#include "engine/physics/detail/Hull.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/detail/Geometry.h"

namespace engine::detail {

namespace {

// Points this close to a line or plane through the others, relative to the set's spread, lie on it.
constexpr float k_flatTolerance = 1e-5f;
// Edges closer to parallel than this (the cosine of their angle) share one direction; across two such edges
// there is no separating axis of their own (the face axes decide those pairs).
constexpr float k_parallelCos = 1.0f - 1e-6f;
// A sweep first advances by the gap it measures, which never passes the first touch; a path that grazes
// the hull closes its gap slowly, and after this many advances the rest is searched instead.
constexpr int k_advances = 16;
// Halvings of the search for a grazing sweep's closest approach and for its first touch.
constexpr int k_searchSteps = 40;
// A sweep's gap at or below this is a touch.
constexpr float k_touchGap = 1e-6f;

float Infinity() {
    return std::numeric_limits<float>::infinity();
}

// Whether the points hold four that are not in one plane, 'tolerance' away from it.
bool HasVolume(const std::vector<Vector3>& p, float tolerance) {
    std::size_t n = p.size();
    if (n < 4) return false;
    std::size_t i1 = 0, i2 = 0;
    float best = 0.0f;
    for (std::size_t i = 1; i < n; ++i)
        if (float d = (p[i] - p[0]).sqrMagnitude(); d > best) best = d, i1 = i;
    if (std::sqrt(best) <= tolerance) return false;
    Vector3 line = (p[i1] - p[0]).normalized();
    best = 0.0f;
    for (std::size_t i = 1; i < n; ++i) {
        Vector3 off = p[i] - p[0];
        if (float d = (off - line * Vector3::Dot(off, line)).sqrMagnitude(); d > best) best = d, i2 = i;
    }
    if (std::sqrt(best) <= tolerance) return false;
    Vector3 normal = Vector3::Cross(p[i1] - p[0], p[i2] - p[0]).normalized();
    for (std::size_t i = 1; i < n; ++i)
        if (std::fabs(Vector3::Dot(p[i] - p[0], normal)) > tolerance) return true;
    return false;
}

float Spread(const std::vector<Vector3>& p) {
    if (p.empty()) return 0.0f;
    Vector3 mn = p[0], mx = p[0];
    for (Vector3 v : p) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    return (mx - mn).magnitude();
}

Vector3 Rotate(const Vector3 (&axis)[3], Vector3 v) {
    return axis[0] * v.x + axis[1] * v.y + axis[2] * v.z;
}

// The polytope's extent along the common-frame direction u.
void Project(const Polytope& p, Vector3 u, float& lo, float& hi) {
    Vector3 local{Vector3::Dot(u, p.axis[0]), Vector3::Dot(u, p.axis[1]), Vector3::Dot(u, p.axis[2])};
    float base = Vector3::Dot(u, p.origin);
    // Kept in registers: through the references every point would wait for the last one's store.
    float l = Infinity(), h = -Infinity();
    for (int i = 0; i < p.pointCount; ++i) {
        float s = Vector3::Dot(local, p.points[i]);
        l = std::min(l, s);
        h = std::max(h, s);
    }
    lo = l + base;
    hi = h + base;
}

bool Parted(const Polytope& a, const Polytope& b, Vector3 u) {
    float aLo, aHi, bLo, bHi;
    Project(a, u, aLo, aHi);
    Project(b, u, bLo, bHi);
    return aHi <= bLo || bHi <= aLo;
}

// The face whose plane p is nearest the outside of, among those facing against d (any face, if none does).
int FaceAt(const HullGeometry& h, Vector3 p, Vector3 d) {
    int best = -1;
    float bestDistance = -Infinity();
    for (int pass = 0; pass < 2 && best < 0; ++pass)
        for (std::size_t f = 0; f < h.normals.size(); ++f) {
            if (pass == 0 && Vector3::Dot(h.normals[f], d) >= 0.0f) continue;
            float s = Vector3::Dot(h.normals[f], p) - h.offsets[f];
            if (s > bestDistance) bestDistance = s, best = int(f);
        }
    return best;
}

} // namespace

bool SpansVolume(const std::vector<Vector3>& points) {
    float spread = Spread(points);
    return spread > 0.0f && HasVolume(points, spread * k_flatTolerance);
}

bool BuildHull(const std::vector<Vector3>& points, Vector3 scale, HullGeometry& out) {
    out = {};
    std::vector<Vector3> scaled;
    scaled.reserve(points.size());
    for (Vector3 p : points)
        scaled.push_back(Vector3::Scale(scale, p)); // a mirroring scale mirrors the hull
    if (!SpansVolume(scaled)) return false;
    btConvexHullComputer hull;
    hull.compute(&scaled[0].x, int(sizeof(Vector3)), int(scaled.size()), 0.0f, 0.0f);
    if (hull.vertices.size() < 4 || hull.faces.size() < 4) return false;
    for (int i = 0; i < hull.vertices.size(); ++i) {
        const btVector3& v = hull.vertices[i];
        out.vertices.push_back({float(v.x()), float(v.y()), float(v.z())});
    }
    Vector3 middle;
    for (Vector3 v : out.vertices)
        middle += v;
    middle /= float(out.vertices.size());
    std::vector<int> corners;
    for (int f = 0; f < hull.faces.size(); ++f) {
        corners.clear();
        const btConvexHullComputer::Edge* start = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* e = start;
        do {
            corners.push_back(e->getSourceVertex());
            e = e->getNextEdgeOfFace();
        } while (e != start && corners.size() <= out.vertices.size());
        if (corners.size() < 3) continue;
        // Newell's normal: the polygon's area vector, sound for any planar polygon whatever its corners.
        Vector3 n;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            Vector3 a = out.vertices[std::size_t(corners[i])];
            Vector3 b = out.vertices[std::size_t(corners[(i + 1) % corners.size()])];
            n += Vector3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
        }
        n = n.normalized();
        if (n == Vector3::zero()) continue;
        float offset = 0.0f;
        for (int c : corners)
            offset += Vector3::Dot(n, out.vertices[std::size_t(c)]);
        offset /= float(corners.size());
        if (Vector3::Dot(n, middle) > offset) {
            n = -n;
            offset = -offset;
        }
        out.normals.push_back(n);
        out.offsets.push_back(offset);
        for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
            int a = corners[0], b = corners[i], c = corners[i + 1];
            Vector3 va = out.vertices[std::size_t(a)], vb = out.vertices[std::size_t(b)],
                    vc = out.vertices[std::size_t(c)];
            if (Vector3::Dot(Vector3::Cross(vb - va, vc - va), n) < 0.0f) std::swap(b, c);
            out.triangles.insert(out.triangles.end(), {a, b, c});
        }
    }
    for (int i = 0; i < hull.edges.size(); ++i) {
        const btConvexHullComputer::Edge& e = hull.edges[i];
        int s = e.getSourceVertex(), t = e.getTargetVertex();
        if (s >= t) continue; // each edge is listed once each way
        Vector3 dir = (out.vertices[std::size_t(t)] - out.vertices[std::size_t(s)]).normalized();
        if (dir == Vector3::zero()) continue;
        bool known = false;
        for (Vector3 k : out.edges)
            known = known || std::fabs(Vector3::Dot(k, dir)) > k_parallelCos;
        if (!known) out.edges.push_back(dir);
    }
    if (out.normals.size() < 4) {
        out = {};
        return false;
    }
    out.min = out.max = out.vertices[0];
    for (Vector3 v : out.vertices) {
        out.min = Vector3::Min(out.min, v);
        out.max = Vector3::Max(out.max, v);
    }
    return true;
}

bool HullContains(const HullGeometry& h, Vector3 p) {
    for (std::size_t f = 0; f < h.normals.size(); ++f)
        if (Vector3::Dot(h.normals[f], p) > h.offsets[f]) return false;
    return !h.normals.empty();
}

float HullSegmentDistance(const HullGeometry& h, Vector3 a, Vector3 b, Vector3* onSegment, Vector3* onHull) {
    if (h.normals.empty()) return Infinity();
    // The part of the segment inside every face's plane: when there is one, the segment meets the hull.
    float t0 = 0.0f, t1 = 1.0f;
    bool meets = true;
    for (std::size_t f = 0; f < h.normals.size() && meets; ++f) {
        float da = Vector3::Dot(h.normals[f], a) - h.offsets[f];
        float db = Vector3::Dot(h.normals[f], b) - h.offsets[f];
        if (da > 0.0f && db > 0.0f) {
            meets = false;
        } else if (da > 0.0f) {
            t0 = std::max(t0, da / (da - db));
        } else if (db > 0.0f) {
            t1 = std::min(t1, da / (da - db));
        }
        if (t0 > t1) meets = false;
    }
    if (meets) {
        Vector3 q = a + (b - a) * t0;
        if (onSegment) *onSegment = q;
        if (onHull) *onHull = q;
        return 0.0f;
    }
    // Outside: the nearest point of the hull lies on one of its faces.
    float best = Infinity();
    for (std::size_t i = 0; i + 2 < h.triangles.size(); i += 3) {
        Vector3 s, t;
        float d = SegmentTriangleClosest(a, b, h.vertices[std::size_t(h.triangles[i])],
                                         h.vertices[std::size_t(h.triangles[i + 1])],
                                         h.vertices[std::size_t(h.triangles[i + 2])], s, t);
        if (d < best) {
            best = d;
            if (onSegment) *onSegment = s;
            if (onHull) *onHull = t;
        }
    }
    return best;
}

Vector3 HullClosestPoint(const HullGeometry& h, Vector3 p) {
    if (h.normals.empty() || HullContains(h, p)) return p;
    Vector3 best = p;
    float bestDistance = Infinity();
    for (std::size_t i = 0; i + 2 < h.triangles.size(); i += 3) {
        Vector3 q = ClosestOnTriangle(p, h.vertices[std::size_t(h.triangles[i])],
                                      h.vertices[std::size_t(h.triangles[i + 1])],
                                      h.vertices[std::size_t(h.triangles[i + 2])]);
        if (float d = (q - p).sqrMagnitude(); d < bestDistance) bestDistance = d, best = q;
    }
    return best;
}

bool RayHull(const HullGeometry& h, Vector3 o, Vector3 d, float maxT, float& t, Vector3& n) {
    if (h.normals.empty()) return false;
    float tEnter = -Infinity(), tExit = Infinity();
    bool inside = true;
    Vector3 entry;
    for (std::size_t f = 0; f < h.normals.size(); ++f) {
        float dist = Vector3::Dot(h.normals[f], o) - h.offsets[f];
        float along = Vector3::Dot(h.normals[f], d);
        if (dist > 0.0f) inside = false;
        if (std::fabs(along) < 1e-12f) {
            if (dist > 0.0f) return false; // beside the face's plane and running along it
            continue;
        }
        float at = -dist / along;
        if (along < 0.0f) {
            if (at > tEnter) tEnter = at, entry = h.normals[f];
        } else {
            tExit = std::min(tExit, at);
        }
        if (tEnter > tExit) return false;
    }
    if (inside || tEnter < 0.0f || tEnter > maxT) return false;
    t = tEnter;
    n = entry;
    return true;
}

bool SweepCapsuleHull(Vector3 a0, Vector3 a1, float r, Vector3 d, float maxT, const HullGeometry& h,
                      float startTolerance, float& t, Vector3& normal, Vector3& point) {
    if (h.normals.empty()) return false;
    // The capsule's gap to the hull after travelling s: convex in s (a convex shape moving past another),
    // and changing by at most the distance travelled.
    Vector3 onSegment, onHull;
    auto gap = [&](float s) {
        return HullSegmentDistance(h, a0 + d * s, a1 + d * s, &onSegment, &onHull) - r;
    };
    const float start = gap(0.0f);
    if (start < -startTolerance) return false;
    float lo = std::max(start, 0.0f), hi = maxT;
    if (start <= 0.0f) {
        // Touching at the start: met at once when moving in, never when moving along or away.
        if (!(gap(std::min(maxT, 1e-3f)) < start)) return false;
        lo = 0.0f;
    } else {
        // Within reach only while the capsule's bounding sphere meets the hull's.
        Vector3 c = (h.min + h.max) * 0.5f, m = (a0 + a1) * 0.5f - c;
        float reach = (h.max - h.min).magnitude() * 0.5f + (a1 - a0).magnitude() * 0.5f + r;
        float along = Vector3::Dot(m, d), disc = along * along - (m.sqrMagnitude() - reach * reach);
        if (disc < 0.0f) return false;
        float root = std::sqrt(disc);
        lo = std::max(lo, -along - root);
        hi = std::min(hi, -along + root);
        if (lo > hi) return false;
        // Advance by the gap: it never passes the first touch, and head-on it gets there in a few steps.
        bool touched = false;
        for (int i = 0; i < k_advances && !touched; ++i) {
            float g = gap(lo);
            if (g <= k_touchGap)
                touched = true;
            else if ((lo += g) > hi)
                return false;
        }
        if (!touched) {
            // A graze: find the closest approach on what is left; if it touches, the first touch before it.
            if (gap(hi) > k_touchGap) {
                constexpr float k_golden = 0.618034f;
                float x0 = lo, x1 = hi;
                float m1 = x1 - (x1 - x0) * k_golden, m2 = x0 + (x1 - x0) * k_golden;
                float g1 = gap(m1), g2 = gap(m2);
                for (int i = 0; i < k_searchSteps; ++i) {
                    if (g1 < g2) {
                        x1 = m2, m2 = m1, g2 = g1;
                        m1 = x1 - (x1 - x0) * k_golden;
                        g1 = gap(m1);
                    } else {
                        x0 = m1, m1 = m2, g1 = g2;
                        m2 = x0 + (x1 - x0) * k_golden;
                        g2 = gap(m2);
                    }
                }
                float closest = g1 < g2 ? m1 : m2;
                if (std::min(g1, g2) > k_touchGap) return false;
                hi = closest;
            }
            for (int i = 0; i < k_searchSteps; ++i) {
                float mid = 0.5f * (lo + hi);
                (gap(mid) > k_touchGap ? lo : hi) = mid;
            }
            lo = hi; // the first place found touching
        }
    }
    float distance = gap(lo) + r;
    t = lo;
    point = onHull;
    if (distance > 1e-5f) {
        normal = (onSegment - onHull) / distance;
    } else {
        int f = FaceAt(h, onHull, d);
        normal = f >= 0 ? h.normals[std::size_t(f)] : -d;
    }
    return true;
}

Polytope HullPolytope(const HullGeometry& h, Vector3 origin, const Vector3 (&axis)[3]) {
    Polytope p;
    p.points = h.vertices.data();
    p.pointCount = int(h.vertices.size());
    p.normals = h.normals.data();
    p.normalCount = int(h.normals.size());
    p.edges = h.edges.data();
    p.edgeCount = int(h.edges.size());
    p.origin = origin;
    for (int i = 0; i < 3; ++i)
        p.axis[i] = axis[i];
    return p;
}

bool PolytopesOverlap(const Polytope& a, const Polytope& b, FaceExtents* aFaces) {
    if (a.pointCount == 0 || b.pointCount == 0) return false;
    for (int i = 0; i < a.normalCount; ++i) {
        Vector3 u = Rotate(a.axis, a.normals[i]);
        float aLo, aHi, bLo, bHi;
        if (aFaces && i < aFaces->known) {
            aLo = aFaces->lo[i];
            aHi = aFaces->hi[i];
        } else {
            Project(a, u, aLo, aHi);
            if (aFaces && i == aFaces->known && i < FaceExtents::k_capacity) {
                aFaces->lo[i] = aLo;
                aFaces->hi[i] = aHi;
                ++aFaces->known;
            }
        }
        Project(b, u, bLo, bHi);
        if (aHi <= bLo || bHi <= aLo) return false;
    }
    for (int i = 0; i < b.normalCount; ++i)
        if (Parted(a, b, Rotate(b.axis, b.normals[i]))) return false;
    constexpr float k_minCross = 1.0f - k_parallelCos * k_parallelCos;
    for (int i = 0; i < a.edgeCount; ++i) {
        Vector3 ea = Rotate(a.axis, a.edges[i]);
        for (int j = 0; j < b.edgeCount; ++j) {
            Vector3 eb = Rotate(b.axis, b.edges[j]);
            Vector3 u = Vector3::Cross(ea, eb);
            if (u.sqrMagnitude() <= k_minCross * ea.sqrMagnitude() * eb.sqrMagnitude()) continue;
            if (Parted(a, b, u)) return false;
        }
    }
    return true;
}

} // namespace engine::detail
