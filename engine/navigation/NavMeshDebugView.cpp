/*
 * Shows or hides a coloured copy of the navigation mesh as one scene object. No visibility flag is
 * stored: the world is searched for an object carrying the private overlay component, and both the
 * query and the toggle rely on that search. Showing builds the mesh if needed, then copies its
 * triangles once, so a later rebuild appears only after hiding and showing again.
 */
#include "engine/navigation/NavMeshDebugView.h"

#include <memory>
#include <vector>

#include "engine/data/Mesh.h"
#include "engine/navigation/NavMesh.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

constexpr const char* k_viewName = "Navigation Mesh (debug view)";

// Owns the overlay's mesh and material for as long as the overlay object lives.
class NavMeshDebugOverlay : public Behaviour {
public:
    Mesh mesh;
    Material material;
};

// Objects already being destroyed are skipped, so a view that was just hidden counts as gone and
// the next toggle makes a new one.
GameObject* FindView(const World& world) {
    for (std::size_t i = 0; i < world.objectCount(); ++i) {
        GameObject& go = world.objectAt(i);
        if (!go.isDestroying() && go.GetComponent<NavMeshDebugOverlay>()) return &go;
    }
    return nullptr;
}

} // namespace

bool NavMeshDebugView::isVisible(const World& world) {
    return FindView(world) != nullptr;
}

void NavMeshDebugView::Toggle(World& world) {
    if (GameObject* view = FindView(world)) {
        world.Destroy(*view);
        return;
    }
    NavMesh::EnsureBuilt();
    std::vector<Vector3> corners;
    NavMesh::GetTriangles(corners);
    GameObject& go = world.CreateGameObject(k_viewName);
    NavMeshDebugOverlay& overlay = go.AddComponent<NavMeshDebugOverlay>();
    Mesh& mesh = overlay.mesh;
    // Both windings: the overlay shows from above and below whatever way the renderer culls.
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
        // Corners are not shared between triangles, so each adds three vertices: the second has
        // base 3 and gives indices 3, 4, 5 and 3, 5, 4.
        int base = int(mesh.vertices.size());
        for (std::size_t k = 0; k < 3; ++k) {
            mesh.vertices.push_back(corners[i + k] + Vector3::up() * k_lift);
            mesh.normals.push_back(Vector3::up());
        }
        mesh.triangles.insert(mesh.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 1});
    }
    overlay.material.color = {0.1f, 0.85f, 1.0f, 0.45f};
    overlay.material.mode = Material::Mode::Transparent;
    MeshFilter& filter = go.AddComponent<MeshFilter>();
    filter.primitive = PrimitiveType::None;
    filter.mesh = Ref<Mesh>(&mesh);
    MeshRenderer& renderer = go.AddComponent<MeshRenderer>();
    renderer.material = Ref<Material>(&overlay.material);
    renderer.castShadows = false;
    renderer.receiveShadows = false;
}

} // namespace engine
