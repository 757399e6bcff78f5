/*
 * Derives six planes from a matrix and tests boxes against them, comparing the centre's signed
 * distance with the box's reach along each normal.
 */
#include "engine/render/Frustum.h"

#include <cmath>

namespace engine {

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
    Frustum f;
    // Row 3 plus or minus rows 0, 1, 2 of the matrix give the six clip planes.
    auto plane = [&](int row, float sign) {
        Vector3 n{m(3, 0) + sign * m(row, 0), m(3, 1) + sign * m(row, 1), m(3, 2) + sign * m(row, 2)};
        float d = m(3, 3) + sign * m(row, 3);
        float len = n.magnitude();
        // Dividing both parts by the length makes SignedDistance a true distance; a zero normal is
        // left as it is to avoid dividing by zero.
        if (len > 0.0f) {
            n = n / len;
            d /= len;
        }
        return Plane{n, d};
    };
    f.planes[0] = plane(0, 1.0f);
    f.planes[1] = plane(0, -1.0f);
    f.planes[2] = plane(1, 1.0f);
    f.planes[3] = plane(1, -1.0f);
    f.planes[4] = plane(2, 1.0f);
    f.planes[5] = plane(2, -1.0f);
    return f;
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Plane& p : planes) {
        // With normal (0.6, 0.8, 0) and extents (1, 2, 5) the reach is 2.2, so a centre at -2
        // passes and one at -3 fails.
        float reach = std::fabs(p.normal.x) * box.extents.x + std::fabs(p.normal.y) * box.extents.y +
                      std::fabs(p.normal.z) * box.extents.z;
        if (p.SignedDistance(box.center) < -reach) return false;
    }
    return true;
}

} // namespace engine
