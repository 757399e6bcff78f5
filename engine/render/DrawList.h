#pragma once
// One frame's list of what to draw from one point of view: the enabled mesh renderers whose world boxes meet
// the view volume, grouped into batches of the same shape and material so that each batch is one instanced
// draw. Opaque batches come first, grouped to change state as little as possible; transparent ones follow,
// far to near. The renderer builds one for the camera and one for the sun's shadow map every frame; tests and
// benchmarks build them without a GPU. Building allocates nothing once the buffers have grown to the scene.
#include <cstdint>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"

namespace engine {

class Mesh;
class World;

// A shape to draw: a mesh asset when mesh is set, else a built-in primitive at a level of detail.
struct MeshKey {
    PrimitiveType primitive = PrimitiveType::None;
    const Mesh* mesh = nullptr;
    std::uint8_t detail = 0; // of a primitive: 0 up close, 1 when small on screen and in the shadow map
    bool operator==(const MeshKey&) const = default;
};

struct DrawBatch {
    MeshKey shape;
    const Material* material = nullptr; // null: the default light grey
    Material::Mode mode = Material::Mode::Lit;
    bool receiveShadows = true;
    std::uint32_t firstInstance = 0; // into instances()
    std::uint32_t instanceCount = 0;
};

class DrawList {
public:
    enum class Pass {
        Camera, // everything visible, with materials
        Shadow, // shadow casters only; materials do not matter, shapes are grouped across them
    };

    // A round primitive whose bounding radius is less than this fraction of its distance from the view
    // (about 36 pixels across on a 720-pixel-high screen) is drawn with its coarse mesh.
    static constexpr float k_coarseBelow = 0.025f;

    DrawList();

    void Build(World& world, const Matrix4x4& viewProjection, Vector3 viewPosition, Pass pass = Pass::Camera);

    const std::vector<DrawBatch>& batches() const { return m_batches; }
    // World matrices, batch by batch.
    const std::vector<Matrix4x4>& instances() const { return m_instances; }
    // Renderers drawn and renderers left out by the view volume in the last Build.
    std::uint32_t visibleCount() const { return std::uint32_t(m_instances.size()); }
    std::uint32_t culledCount() const { return m_culled; }

private:
    struct Item {
        MeshKey shape;
        const Material* material;
        Material::Mode mode;
        bool receiveShadows;
        float depth; // squared distance from the view position
        std::uint32_t matrix;
    };
    std::vector<Item> m_items;
    std::vector<Matrix4x4> m_matrices;
    std::vector<Matrix4x4> m_instances;
    std::vector<DrawBatch> m_batches;
    std::uint32_t m_culled = 0;
};

} // namespace engine
