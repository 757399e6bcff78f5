/*
 * Registers the mesh collider's authored fields and hands its mesh to the physics code, with a
 * notice to the scene whenever the mesh is set.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/data/Registry.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/detail/PhysicsScene.h"

namespace engine {

template <> struct detail::PhysicsAuthoring<MeshCollider> {
    static bool Register() {
        engine::Register<MeshCollider>("MeshCollider")
            .Field("isTrigger", &MeshCollider::m_isTrigger)
            .Field("mesh", &MeshCollider::m_mesh);
        return true;
    }
};
void detail::RegisterMeshCollider() {
    detail::PhysicsAuthoring<MeshCollider>::Register();
}

void MeshCollider::setMesh(Ref<Mesh> m) {
    m_mesh = m;
    ShapeChanged();
}

void MeshCollider::DescribeShape(detail::ShapeDesc& out) const {
    out = {};
    out.kind = detail::ShapeKind::Mesh;
    // Null without a mesh, which Collider::bounds turns into an empty box at the object's
    // position.
    out.mesh = m_mesh.get();
}

} // namespace engine
