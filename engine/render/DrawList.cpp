/*
 * Turns a world's enabled renderers into sorted instanced batches. Build first culls, recording an
 * Item and a matrix for each renderer that survives, then sorts the items so that equal draw state
 * lies side by side, and last copies the matrices in sorted order, opening a batch wherever the
 * state changes. An Item holds an index into m_matrices, so the sort moves small records and
 * leaves the matrices in place.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <functional>

#include "engine/render/Frustum.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/detail/RenderWorld.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Room for a busy level before the first frame has to grow anything.
constexpr std::size_t k_initialCapacity = 2048;

// Lit and Unlit share rank 0, so the first sort key only splits opaque from transparent.
int ModeOrder(Material::Mode m) {
    return m == Material::Mode::Transparent ? 1 : 0;
}

} // namespace

DrawList::DrawList() {
    m_items.reserve(k_initialCapacity);
    m_matrices.reserve(k_initialCapacity);
    m_instances.reserve(k_initialCapacity);
    m_batches.reserve(k_initialCapacity);
}

void DrawList::Build(World& world, const Matrix4x4& viewProjection, Vector3 viewPosition, Pass pass) {
    m_items.clear();
    m_matrices.clear();
    m_instances.clear();
    m_batches.clear();
    m_culled = 0;
    const Frustum frustum = Frustum::FromMatrix(viewProjection);
    const bool shadow = pass == Pass::Shadow;

    for (MeshRenderer* r : world.extension<RenderWorld>().renderers) {
        if (shadow && !r->castShadows) continue;
        const MeshFilter* f = r->meshFilter();
        if (!f || !f->hasShape()) continue;
        const Matrix4x4& m = r->transform().localToWorldMatrix();
        const Bounds box = TransformBounds(f->localBounds(), m);
        // Renderers skipped above, for casting no shadow or having no shape, do not count as
        // culled.
        if (!frustum.Intersects(box)) {
            ++m_culled;
            continue;
        }
        const Material* mat = r->material.get();
        Item item;
        item.shape =
            f->mesh ? MeshKey{PrimitiveType::None, f->mesh.get(), 0} : MeshKey{f->primitive, nullptr, 0};
        // Without materials, and with one mode for all, casters of the same shape fall into one
        // batch however different they look.
        item.material = shadow ? nullptr : mat;
        item.mode = shadow || !mat ? Material::Mode::Lit : mat->mode;
        item.receiveShadows = !shadow && r->receiveShadows;
        // Column 3 is the object's translation, so depth is measured to its origin and not to the
        // centre of its box.
        Vector3 d = Vector3{m(0, 3), m(1, 3), m(2, 3)} - viewPosition;
        item.depth = d.sqrMagnitude();
        if (!f->mesh) {
            const float radius = box.extents.magnitude();
            // Both sides are squared to spare a root: at distance 100, item.depth is 10000 and the
            // limit 6.25, so a box radius of 2 (squared 4) counts as small and 3 (squared 9) does
            // not.
            const bool small = radius * radius < k_coarseBelow * k_coarseBelow * item.depth;
            item.shape.detail = shadow || small ? 1 : 0;
        }
        item.matrix = std::uint32_t(m_matrices.size());
        m_matrices.push_back(m);
        m_items.push_back(item);
    }

    std::sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) {
        int ma = ModeOrder(a.mode), mb = ModeOrder(b.mode);
        if (ma != mb) return ma < mb;
        if (ma == 1) { // transparent: far to near, ties kept stable by creation of the list
            if (a.depth != b.depth) return a.depth > b.depth;
            return a.matrix < b.matrix;
        }
        if (a.mode != b.mode) return a.mode < b.mode;
        if (a.shape.primitive != b.shape.primitive) return a.shape.primitive < b.shape.primitive;
        // std::less orders unrelated pointers consistently, which a plain < does not promise.
        if (a.shape.mesh != b.shape.mesh) return std::less<const Mesh*>()(a.shape.mesh, b.shape.mesh);
        if (a.shape.detail != b.shape.detail) return a.shape.detail < b.shape.detail;
        if (a.material != b.material) return std::less<const Material*>()(a.material, b.material);
        if (a.receiveShadows != b.receiveShadows) return a.receiveShadows;
        // std::sort is not stable, so the collection index settles full ties and keeps the result
        // repeatable.
        return a.matrix < b.matrix;
    });

    for (const Item& it : m_items) {
        // Only the newest batch can be joined. Transparent items sorted by depth as looks A, B, A
        // therefore make three batches, which keeps the blending order.
        DrawBatch* last = m_batches.empty() ? nullptr : &m_batches.back();
        bool joins = last && last->shape == it.shape && last->material == it.material &&
                     last->mode == it.mode && last->receiveShadows == it.receiveShadows;
        if (!joins) {
            // The batch starts at the current end of m_instances, so its matrices are contiguous
            // from there.
            m_batches.push_back(
                {it.shape, it.material, it.mode, it.receiveShadows, std::uint32_t(m_instances.size()), 0});
            last = &m_batches.back();
        }
        ++last->instanceCount;
        m_instances.push_back(m_matrices[it.matrix]);
    }
}

} // namespace engine
