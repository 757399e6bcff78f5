/*
 * Places a renderer in its world: enabling and disabling keep the RenderWorld list of renderers
 * current, and bounds() carries the MeshFilter's local box through the object's matrix to give a
 * world box.
 */
#include "engine/render/MeshRenderer.h"

#include <cmath>

#include "engine/data/Registry.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/detail/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

void detail::RegisterMeshRenderer() {
    Register<MeshRenderer>("MeshRenderer")
        .Field("material", &MeshRenderer::material)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows);
}

MeshFilter* MeshRenderer::meshFilter() const {
    return GetComponent<MeshFilter>();
}

Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
    // The box's centre moves with the matrix; its half extents grow by the absolute value of each axis.
    Bounds out;
    out.center = m.MultiplyPoint3x4(local.center);
    // Only columns 0 to 2 are read; the translation has already gone into the centre.
    for (int row = 0; row < 3; ++row) {
        // A cube with half extents 0.5 turned 45 degrees about y gets 0.707 * 0.5 + 0.707 * 0.5 =
        // 0.707 along x. Without the absolute values, opposite signs would cancel and shrink the
        // box.
        float e = std::fabs(m(row, 0)) * local.extents.x + std::fabs(m(row, 1)) * local.extents.y +
                  std::fabs(m(row, 2)) * local.extents.z;
        (&out.extents.x)[row] = e;
    }
    return out;
}

Bounds MeshRenderer::bounds() const {
    const MeshFilter* f = meshFilter();
    // Covers both a missing filter and one with nothing set.
    if (!f || !f->hasShape()) return Bounds(transform().position(), Vector3::zero());
    return TransformBounds(f->localBounds(), transform().localToWorldMatrix());
}

void MeshRenderer::OnEnable() {
    RenderWorld::Add(gameObject().world().extension<RenderWorld>().renderers, this);
}
void MeshRenderer::OnDisable() {
    RenderWorld::Remove(gameObject().world().extension<RenderWorld>().renderers, this);
}

} // namespace engine
