#pragma once
// The scene's navigation mesh: the walkable surface of its static geometry, built once per scene with Recast
// and searched with Detour by the agents that walk it. In a scene with a NavMeshAgent (enabled or not) the
// build starts at the first frame's input step, after every Start (a level builder lays its pieces out
// there) and before the first Update, from the geometry as it stands then; it runs on a worker thread beside
// the frames that follow (in place where the build has no threads: the browser's), and the first look at the
// mesh (an agent switched on, a query below, the debug view) waits for it, so the mesh is the same as if it
// had been built there and then; a scene unloaded before anything looked drops it. A scene with
// NavMeshSettings but no agent builds it when first asked (SamplePosition, EnsureBuilt, the queries below,
// the debug view), from the geometry as it stands then; a scene with neither builds nothing until
// SamplePosition or EnsureBuilt.
//
// What goes in: enabled solid colliders (boxes, spheres and capsules by their world box, meshes by their
// triangles) on active objects that nothing moves. Left out: triggers, colliders of rigid bodies (kinematic
// ones too), character controllers and the colliders on or below their objects (a character's body), and
// colliders on or below an object that an exclusion hook names (the character framework registers its moving
// level pieces there, which the engine does not know).
//
// Where it is built: over the walkable area around the scene's agents, not over every collider there is. The
// pieces of static geometry are joined into areas where their boxes touch or nearly touch, and the mesh
// covers the areas that some NavMeshAgent of the scene (enabled or not) stands on or within its placing reach
// of; a scene whose agents stand near nothing, or that has none yet, builds over its area of the largest
// ground footprint. So a stray object far from the level costs nothing. Geometry inside the covered box that
// belongs to no kept area still counts (a slab floating over the floor keeps the floor under it unwalkable).
// An area whose grid would pass k_maxGridCells, or k_maxGridSide along x or z, is refused: the log names the
// scene and the object that reaches farthest, and the scene goes without a mesh (its agents stand still)
// instead of taking the memory.
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

class GameObject;

// The grid a mesh was built over: the box of the walkable area it covers, and that box's cells across x
// (width) and z (depth).
struct NavMeshGrid {
    Vector3 min;
    Vector3 max;
    int width = 0;
    int depth = 0;
    long long cells() const { return (long long)width * depth; }
};

struct NavMeshHit {
    Vector3 position;      // the point of the mesh nearest to the one asked about
    float distance = 0.0f; // units from the point asked about
};

class NavMesh {
public:
    // The largest grid a mesh is built over. A build takes some 60 bytes a cell at its peak, so this many
    // cells cost about 120 MB (a 290 x 290 unit area in the default 0.2 unit cells; the street, 26 x 138
    // units in 0.3 unit cells, has about 40,000). Recast keeps a cell's coordinates in 16 bits: a longer side
    // would wrap round and lose the mesh's far end.
    static constexpr long long k_maxGridCells = 1LL << 21;
    static constexpr int k_maxGridSide = 65535;

    // Says whether an object's colliders, and those of everything below it, are left out of the mesh.
    using Exclusion = bool (*)(const GameObject& object);
    // Registered once at start-up (by the registration call of the module the hook is about); kept for the
    // program's life. The same hook twice counts once.
    static void AddExclusion(Exclusion hook);

    // The nearest point of the current scene's mesh within maxDistance of p; false (hit untouched) when the
    // mesh has none there or there is no mesh.
    static bool SamplePosition(Vector3 p, float maxDistance, NavMeshHit& hit);
    // Builds the current scene's mesh now if it has not been built since the scene loaded.
    static void EnsureBuilt();
    static bool isBuilt();
    // A build that the current scene's first frame set going and that nothing has waited for yet (it may
    // have finished on its worker).
    static bool isPending();
    // Polygons of the current mesh (0 without one).
    static int polygonCount();
    // The grid the current mesh was built over (all zero without a mesh).
    static NavMeshGrid grid();
    // The mesh's detail triangles, three world points each, for the debug view (allocates; not per frame).
    static void GetTriangles(std::vector<Vector3>& out);
};

} // namespace engine
