#pragma once
// A collider made of a mesh asset's triangles: terrain, ramps, level geometry that no box describes. Static
// only (a rigid body ignores it). Scene files author it as {"type": "MeshCollider", "mesh":
// "meshes/hill.json"}. Triangles are solid from both sides; contacts on the edges between a mesh's own
// triangles report the faces' normals, so a flat floor made of many triangles is as smooth as one. A mesh
// has no inside, so as a trigger it reports nothing: give trigger volumes a box, sphere, capsule or convex
// hull (ConvexHullCollider, which can be built round a mesh's vertices).
#include "engine/data/Mesh.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Ref.h"

namespace engine {

class MeshCollider : public Collider {
public:
    Ref<Mesh> mesh() const { return m_mesh; }
    // Takes the mesh's triangles as they are now; edit a mesh, then set it again to rebuild.
    void setMesh(Ref<Mesh> m);

protected:
    void DescribeShape(detail::ShapeDesc& out) const override;

private:
    template <class T> friend struct detail::PhysicsAuthoring;
    Ref<Mesh> m_mesh;
};

} // namespace engine
