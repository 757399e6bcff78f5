#pragma once
// Boxes against the triangles of a mesh. Bullet tests a box against a mesh one triangle at a time, with its
// general convex test (GJK) for every triangle near the box, and that test is most of a step with many boxes
// on a terrain. A box and a triangle are both flat-faced, so their contact has a closed form: the
// separating-axis test over the 13 axes that can separate them finds the axis of least penetration, and
// clipping the two faces (or meeting the two edges) along it gives the contact points, all at once.
#include "engine/math/Vector3.h"

class btCollisionDispatcher;

namespace engine::detail {

// The contacts of a box and a triangle, in the box's frame.
struct BoxTriangleContacts {
    static constexpr int k_capacity = 8;
    Vector3 normal;                  // from the triangle toward the box
    Vector3 points[k_capacity];      // on the triangle
    float separations[k_capacity]{}; // along the normal, negative when they overlap
    int count = 0;
};

// The contacts between a box of 'half' extents centred on the origin of its frame and the triangle 'v'
// (corners in that frame) that are closer than 'reach'. False (no contacts) when they are farther apart than
// that, or the triangle has no area.
bool CollideBoxTriangle(Vector3 half, const Vector3 (&v)[3], float reach, BoxTriangleContacts& out);

// Makes 'dispatcher' use the closed-form test for box against triangle (either way round) in place of the
// general one: for a box against a triangle mesh, on the triangles the mesh's tree finds near the box; for
// a box against a triangle of any other concave shape, within Bullet's own test of that shape.
void InstallBoxTriangleContacts(btCollisionDispatcher& dispatcher);

// Whether the contact being added to a manifold now is a box's on a triangle's face: its normal is the
// triangle's own, which the smoothing of contacts at a mesh's inner edges would leave as it is.
bool AddingTriangleFaceContact();

} // namespace engine::detail
