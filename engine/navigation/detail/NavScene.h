#pragma once
// The per-world navigation state behind NavMesh and NavMeshAgent: the Detour mesh and its query object, built
// from the world's static colliders once per scene. Only the module's .cpp files include this header.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/navigation/NavMesh.h"
#include "engine/runtime/Subsystem.h"
#include "engine/scene/World.h"

namespace engine {

class Host;
class NavMeshSettings;

namespace detail {

// How far an agent placed off the mesh looks for a polygon to snap to (units); the mesh is built over the
// level pieces that agents stand on or within this reach of.
constexpr float k_placeReach = 20.0f;

struct GeometryPiece;
struct NavBuild;

class NavScene final : public World::Extension, public Subsystem {
public:
    explicit NavScene(World& world);
    ~NavScene() override;
    NavScene(const NavScene&) = delete;
    NavScene& operator=(const NavScene&) = delete;

    // The world's navigation state, made (and registered with the host) on first use.
    static NavScene& Of(World& world);
    // The current world's state if it has one, or null.
    static NavScene* Current();

    // At the first frame of a scene (after every Start), builds the mesh if the scene has an agent; a scene
    // without one builds it only when something asks for it.
    void BeginFrame() override;
    void SceneUnloaded() override;

    // Builds the mesh now, or waits for the build the first frame started.
    void EnsureBuilt();
    // A build has been started or made (what it made may be no mesh at all).
    bool built() const { return m_built; }
    // A build started at the first frame whose result the scene has not yet taken in: the next look at the
    // mesh waits for it.
    bool pending() const { return m_pending != nullptr; }
    // The scene asks for a mesh (it has NavMeshSettings): looking at the mesh builds it. Called as the
    // scene's objects wake, when all of them and nothing made later (a level builder's pieces) are in the
    // world.
    void Want() {
        if (!m_wanted) m_sceneObjects = m_world.objectCount();
        m_wanted = true;
    }
    bool wanted() const { return m_wanted; }
    // Bumped at every build and every clear: an agent placed on an older mesh places itself again.
    unsigned generation() const { return m_generation; }
    // The mesh and its query object (null without a mesh); each waits for a build in progress first.
    const dtNavMesh* mesh() {
        Finish();
        return m_mesh;
    }
    dtNavMeshQuery* query() {
        Finish();
        return m_query;
    }
    const dtQueryFilter& filter() const { return m_filter; }

    // The polygon nearest to p, searching ever wider boxes up to maxReach units; 0 when none.
    dtPolyRef NearestPoly(Vector3 p, float maxReach, Vector3& nearest);
    // The box NearestPoly searches at its widest for a reach: half its size along each axis.
    static Vector3 SearchExtents(float reach) { return {reach, std::max(reach, 1.0f) * 2.0f, reach}; }

    // The grid of the last build (empty without one, or when the area was too large to build).
    const NavMeshGrid& grid() {
        Finish();
        return m_grid;
    }

    static std::vector<bool (*)(const GameObject&)>& exclusions();

private:
    void Clear();
    // Build: Start and Finish at once. Start gathers the scene's geometry and sets the build going (on a
    // worker where there are threads, if asked); Finish waits for it and takes in what it made.
    void Build();
    void Start(bool onWorker);
    void Finish();
    // The input triangles in the world's object order; 'sceneTriangles' is how many came from the objects
    // of the scene file (the level's fixed part, before what its builder laid out).
    void Gather(std::vector<float>& verts, std::vector<int>& tris, std::vector<GeometryPiece>& pieces,
                int& sceneTriangles) const;
    void AgentPositions(std::vector<Vector3>& out) const;
    bool HasAgents() const;

    World& m_world;
    Host* m_host = nullptr;
    dtNavMesh* m_mesh = nullptr;
    dtNavMeshQuery* m_query = nullptr;
    dtQueryFilter m_filter;
    NavMeshGrid m_grid;
    std::unique_ptr<NavBuild> m_pending;
    bool m_built = false;
    bool m_firstFrameSeen = false; // since the scene loaded
    bool m_wanted = false;
    std::size_t m_sceneObjects = 0; // objects in the world when the scene's settings woke
    unsigned m_generation = 0;
};

} // namespace detail
} // namespace engine
