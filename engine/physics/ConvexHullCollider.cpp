/*
 * Supplies a convex hull's points, from its own list or a mesh's vertices, to the physics code and
 * registers the fields that scene files fill. A mesh takes precedence over the list wherever the
 * shape is described. The setters notify the scene but do not run CheckAuthoring, so points set
 * from code can hold no volume.
 */
#include "engine/physics/ConvexHullCollider.h"

#include "engine/physics/PhysicsTypes.h"

#include <cmath>
#include <utility>

#include "engine/data/Registry.h"
#include "engine/physics/detail/PhysicsScene.h"

namespace engine {

template <> struct detail::PhysicsAuthoring<ConvexHullCollider> {
    static bool Register() {
        engine::Register<ConvexHullCollider>("ConvexHullCollider")
            .Field("isTrigger", &ConvexHullCollider::m_isTrigger)
            .Field("points", &ConvexHullCollider::m_points)
            .Field("mesh", &ConvexHullCollider::m_mesh);
        return true;
    }
};
void detail::RegisterConvexHullCollider() {
    detail::PhysicsAuthoring<ConvexHullCollider>::Register();
}

void ConvexHullCollider::setPoints(std::vector<Vector3> points) {
    m_points = std::move(points);
    ShapeChanged();
}

void ConvexHullCollider::setMesh(Ref<Mesh> m) {
    m_mesh = m;
    ShapeChanged();
}

// The checks run from source to content: both sources, no source, a non-finite coordinate, then
// volume. Finiteness comes before the volume test, whose arithmetic would mean nothing with a NaN.
// Point numbers in the message count from zero, so a bad third point is reported as point 2.
bool ConvexHullCollider::CheckAuthoring(const AuthoringScope&, std::string& problem) const {
    if (m_mesh && !m_points.empty()) {
        problem = "a convex hull is built round its \"points\" or round a \"mesh\", not both";
        return false;
    }
    const std::vector<Vector3>& points = m_mesh ? m_mesh->vertices : m_points;
    const char* what = m_mesh ? "the mesh's vertices" : "\"points\"";
    if (!m_mesh && m_points.empty()) {
        problem = "a convex hull needs its \"points\" (or a \"mesh\")";
        return false;
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector3& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            problem = std::string(what) + ": point " + std::to_string(i) + " is not a finite position";
            return false;
        }
    }
    if (!detail::SpansVolume(points)) {
        problem = std::string(what) + " hold no volume (" + std::to_string(points.size()) +
                  " points; a hull needs four that are not in one plane)";
        return false;
    }
    return true;
}

void ConvexHullCollider::DescribeShape(detail::ShapeDesc& out) const {
    out = {};
    out.kind = detail::ShapeKind::Hull;
    // Only a pointer is handed out, so the description must not be used after the points or mesh
    // it refers to are gone.
    out.points = m_mesh ? &m_mesh->vertices : &m_points;
}

} // namespace engine
