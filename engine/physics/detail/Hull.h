#pragma once
// A convex hull as the physics module measures it: its corners, the planes of its faces, its faces cut into
// triangles and the directions of its edges, in the collider's own frame with the transform's scale applied.
// It is built once per shape (Bullet's hull computer finds the faces); every test on it is then closed form:
// the planes decide containment and rays, the faces' triangles give distances, and separating axes decide
// overlaps with boxes, triangles and other hulls.
#include <vector>

#include "engine/math/Vector3.h"

namespace engine::detail {

struct HullGeometry {
    std::vector<Vector3> vertices; // the hull's corners
    std::vector<Vector3> normals;  // one outward unit normal per face
    std::vector<float> offsets;    // per face: the inside is where Dot(normal, p) <= offset for every face
    std::vector<int> triangles;    // the faces fanned into triangles, three corner indices each
    std::vector<Vector3> edges;    // unit directions of the edges, parallel ones once
    Vector3 min, max;              // box round the corners
};

// Whether the points hold a volume: four of them not in one plane (with a tolerance relative to their
// spread, so that a flat set with rounding noise counts as flat).
bool SpansVolume(const std::vector<Vector3>& points);

// Builds the hull of 'points' scaled by 'scale' (per axis; a mirroring scale is taken by its size). False,
// with 'out' emptied, when the scaled points span no volume.
bool BuildHull(const std::vector<Vector3>& points, Vector3 scale, HullGeometry& out);

// The tests below take points and directions in the hull's frame.

// Whether p lies inside the hull or on its surface.
bool HullContains(const HullGeometry& h, Vector3 p);

// Distance from the segment ab to the hull: 0 when the segment meets it. The closest points are written
// where asked (when the segment meets the hull: the first of its points inside, for both).
float HullSegmentDistance(const HullGeometry& h, Vector3 a, Vector3 b, Vector3* onSegment = nullptr,
                          Vector3* onHull = nullptr);

// The point of the hull closest to p (p itself when inside).
Vector3 HullClosestPoint(const HullGeometry& h, Vector3 p);

// A ray from o along the unit direction d: the entry distance and the outward normal of the face it enters
// by; false when it misses within maxT or starts inside.
bool RayHull(const HullGeometry& h, Vector3 o, Vector3 d, float maxT, float& t, Vector3& n);

// A capsule (cap centres a0, a1, radius r; a sphere when a0 == a1) swept along the unit direction d for at
// most maxT against the hull. False when it misses, or when it already overlaps the hull deeper than
// 'startTolerance' at the start (or touches it and moves away); else the distance travelled, the normal at
// the touch (from the hull toward the capsule) and the touching point on the hull.
bool SweepCapsuleHull(Vector3 a0, Vector3 a1, float r, Vector3 d, float maxT, const HullGeometry& h,
                      float startTolerance, float& t, Vector3& normal, Vector3& point);

// A convex polytope for the separating-axis test: its corners, face normals and edge directions in its own
// frame, placed in a common frame by 'origin' and the unit axes 'axis' (a rotation).
struct Polytope {
    const Vector3* points = nullptr;
    int pointCount = 0;
    const Vector3* normals = nullptr;
    int normalCount = 0;
    const Vector3* edges = nullptr;
    int edgeCount = 0;
    Vector3 origin;
    Vector3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

// A hull placed at 'origin' with the frame axes 'axis'.
Polytope HullPolytope(const HullGeometry& h, Vector3 origin, const Vector3 (&axis)[3]);

// A polytope's extents along its own face normals, filled in as tests need them and kept while the polytope
// stays where it is: one placed hull tested against many others (a trigger against everything near it)
// projects itself onto its faces once. Extents past the capacity are computed each time.
struct FaceExtents {
    static constexpr int k_capacity = 64;
    int known = 0; // extents 0..known-1 are filled in
    float lo[k_capacity];
    float hi[k_capacity];
};

// Whether two polytopes share interior points: no face normal of either and no direction across an edge of
// each parts their projections. Projections that only meet count as parted. 'aFaces', when given, holds (or
// is given) a's extents along its face normals; it must belong to a as placed now.
bool PolytopesOverlap(const Polytope& a, const Polytope& b, FaceExtents* aFaces = nullptr);

} // namespace engine::detail
