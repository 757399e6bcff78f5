#pragma once
// Exact yes/no overlap tests between collider shapes, for trigger reports: boxes, spheres, capsules and
// convex hulls against each other and against single mesh triangles. Shapes are taken exactly as authored,
// with no collision margin, and two shapes that only touch do not overlap. Each test is closed form
// (separating axes for boxes, hulls and triangles, closest points for the round shapes), so deciding an
// overlap never costs a penetration-depth solve.
#include "engine/math/Vector3.h"
#include "engine/physics/detail/Hull.h"

namespace engine::detail {

// A box, a convex hull, or a round shape (the points within 'radius' of the segment ab: a sphere when
// a == b, a capsule otherwise), in world space, with its exact world bounds.
struct SolidShape {
    bool box = false;
    const HullGeometry* hull = nullptr; // hull: its geometry in the frame of center and axis
    Vector3 center;                     // box, hull
    Vector3 axis[3];                    // box, hull: its frame's unit axes
    Vector3 half;                       // box: half extents along them
    Vector3 a, b;                       // round: cap centres
    float radius = 0.0f;
    Vector3 min, max; // bounds
    // hull: where its extents along its own faces are kept between tests (none: computed each time); must
    // be emptied when the shape is placed anew
    FaceExtents* hullFaces = nullptr;
};

SolidShape BoxShape(Vector3 center, const Vector3 (&axis)[3], Vector3 half);
SolidShape RoundShape(Vector3 a, Vector3 b, float radius);
SolidShape HullShape(Vector3 center, const Vector3 (&axis)[3], const HullGeometry& hull);

// Whether the shape's bounds and the box [mn, mx] are apart or only touch: then the shapes cannot overlap.
inline bool BoundsApart(const SolidShape& s, Vector3 mn, Vector3 mx) {
    return s.max.x <= mn.x || s.min.x >= mx.x || s.max.y <= mn.y || s.min.y >= mx.y || s.max.z <= mn.z ||
           s.min.z >= mx.z;
}

// Whether two shapes share interior points.
bool Overlap(const SolidShape& s, const SolidShape& o);
// Whether the triangle abc passes through the inside of the shape.
bool OverlapTriangle(const SolidShape& s, Vector3 a, Vector3 b, Vector3 c);

} // namespace engine::detail
