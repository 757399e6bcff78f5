#pragma once
// The scene's navigation mesh: the walkable surface of its static geometry, built once per scene with Recast
// and searched with Detour by the agents that walk it. The build happens at the first frame's input step,
// after every Start (a level builder lays its pieces out there) and before the first Update, so it counts in
// the scene's load time; a scene without a NavMeshAgent or NavMeshSettings builds nothing.
//
// What goes in: enabled solid colliders (boxes, spheres and capsules by their world box, meshes by their
// triangles) on active objects that nothing moves. Left out: triggers, colliders of rigid bodies (kinematic
// ones too), character controllers and the colliders on or below their objects (a character's body), and
// colliders on or below an object that an exclusion hook names (the character framework registers its moving
// level pieces there, which the engine does not know).
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

class GameObject;

struct NavMeshHit {
    Vector3 position;      // the point of the mesh nearest to the one asked about
    float distance = 0.0f; // units from the point asked about
};

class NavMesh {
public:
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
    // Polygons of the current mesh (0 without one).
    static int polygonCount();
    // The mesh's detail triangles, three world points each, for the debug view (allocates; not per frame).
    static void GetTriangles(std::vector<Vector3>& out);
};

} // namespace engine
