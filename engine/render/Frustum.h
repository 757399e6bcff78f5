#pragma once
// The volume a camera (or the sun's shadow box) sees, as six planes taken from a view-projection matrix, and
// the box test the renderer culls with: what lies wholly outside one plane is not drawn.
#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"

namespace engine {

struct Plane {
    Vector3 normal; // points into the volume
    float distance = 0.0f;
    float SignedDistance(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
};

struct Frustum {
    Plane planes[6]; // left, right, bottom, top, near, far

    // The planes of clip space (-w <= x, y, z <= w) pulled back through an OpenGL view-projection matrix.
    static Frustum FromMatrix(const Matrix4x4& viewProjection);
    // False only when the box lies wholly on the outer side of some plane: a box near a corner may pass
    // though it is outside, never the other way round.
    bool Intersects(const Bounds& box) const;
};

// A local box carried through a matrix: the world box around the moved local box.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m);

} // namespace engine
