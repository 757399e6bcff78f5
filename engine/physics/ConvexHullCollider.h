#pragma once
// A convex collider: the smallest convex shape round a set of points (a vision cone, a wedge, a rock), solid
// or as a trigger volume, with nothing of a box round it. Scene files author it from its points in the
// object's local frame,
//   {"type": "ConvexHullCollider", "isTrigger": true, "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]]}
// or from the vertices of a mesh asset, {"type": "ConvexHullCollider", "mesh": "meshes/rock.json"} (a
// concave mesh gets its hull; its triangles are not read). The transform's scale, non-uniform too, scales
// the points, and a mirroring scale mirrors the hull. A file is refused when it gives both points and a
// mesh, neither, a point that is not finite, or points that hold no volume (fewer than four, or all in one
// plane). Points set from code that hold no volume leave the collider out of the physics scene until they
// do.
//
// Queries and trigger reports measure the hull exactly, as they do boxes: its faces' planes and triangles,
// no collision margin. As a trigger it reports a collider once the two share inside points; touching is
// not overlapping. On a rigid body it is one of the body's shapes.
#include <vector>

#include "engine/data/Mesh.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Ref.h"

namespace engine {

class ConvexHullCollider : public Collider {
public:
    // The points the hull is built round, in the object's local frame before its scale (unused while a mesh
    // is set).
    const std::vector<Vector3>& points() const { return m_points; }
    void setPoints(std::vector<Vector3> points);
    // A mesh whose vertices give the points instead; read as they are now: edit the mesh, then set it again.
    Ref<Mesh> mesh() const { return m_mesh; }
    void setMesh(Ref<Mesh> m);

    bool CheckAuthoring(const AuthoringScope& scope, std::string& problem) const override;

protected:
    void DescribeShape(detail::ShapeDesc& out) const override;

private:
    template <class T> friend struct detail::PhysicsAuthoring;
    std::vector<Vector3> m_points;
    Ref<Mesh> m_mesh;
};

} // namespace engine
