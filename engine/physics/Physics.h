#pragma once
// Scene queries against the current world's colliders: rays, sphere and capsule casts, and sphere and
// capsule overlaps into a caller-owned buffer. Probes of the character framework (ground, ceiling, walls,
// sight) and game code call them every frame; none of them allocates.
//
// Every query takes a layer mask (bit i selects layer i; DefaultRaycastLayers skips the ignore-raycast
// layer 2) and a trigger setting. Casts never report a collider that already overlaps the cast shape where
// the cast starts (so a character's own capsule never hits itself), and report the surface's true normal.
// Transforms moved by code since the last query or step are brought into the physics scene first.
#include <cstddef>
#include <limits>

#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// Whether a query counts trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal, // as Physics::queriesHitTriggers says
    Ignore,
    Collide,
};

// One hit of a ray or a cast. For casts, point and normal are where the moving shape first touches.
struct RaycastHit {
    Vector3 point;         // world-space contact point
    Vector3 normal;        // world-space surface normal at the point, unit length, facing the query
    float distance = 0.0f; // along the query direction from its origin to the contact
    Ref<Collider> collider;
    Ref<Transform> transform; // the collider's transform
    Ref<Rigidbody> rigidbody; // the collider's attached rigid body, or none
};

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer; // -5
    static constexpr int AllLayers = -1;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // What UseGlobal means for every query: true counts trigger colliders.
    static inline bool queriesHitTriggers = true;
    // Acceleration of every rigid body that uses gravity, in units per second squared.
    static inline Vector3 gravity{0.0f, -9.81f, 0.0f};

    // A ray from origin along direction (need not be unit length; a zero direction hits nothing).
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // A sphere swept from origin along direction; distance is how far its centre travelled.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // A capsule, given by the centres of its two caps and its radius, swept along direction.
    static bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                            float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hit,
                            float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Writes up to 'capacity' colliders that overlap (or touch) the sphere into results and returns how
    // many it wrote, nearest first: ordered by the distance from the sphere's centre to each collider's
    // closest point (0 for a collider holding the centre), ties in the order the scene finds them (stable
    // for an unchanged scene). When more overlap than the buffer holds, the nearest ones are kept, so a
    // probe with a small buffer sees what is close to it whatever else fills the sphere.
    static int OverlapSphereNonAlloc(Vector3 position, float radius, Collider** results, int capacity,
                                     int layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    template <std::size_t N>
    static int OverlapSphereNonAlloc(Vector3 position, float radius, Collider* (&results)[N],
                                     int layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return OverlapSphereNonAlloc(position, radius, results, int(N), layerMask, triggers);
    }

    // Writes up to 'capacity' colliders that overlap (or touch) the capsule with cap centres point1 and
    // point2 into results and returns how many it wrote, in the scene's order (not by distance); which ones
    // are kept when more overlap is unspecified but stable for an unchanged scene. A character
    // controller's own collider overlaps its capsule: callers asking about a controller skip it.
    static int OverlapCapsuleNonAlloc(Vector3 point1, Vector3 point2, float radius, Collider** results,
                                      int capacity, int layerMask = AllLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    template <std::size_t N>
    static int OverlapCapsuleNonAlloc(Vector3 point1, Vector3 point2, float radius, Collider* (&results)[N],
                                      int layerMask = AllLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return OverlapCapsuleNonAlloc(point1, point2, radius, results, int(N), layerMask, triggers);
    }

    // The world height of the lowest point of the colliders a character could stand on: solid ones (no
    // triggers) that are static or carried by a kinematic body; character controllers and the colliders of
    // bodies that fall under gravity are left out. False, with 'height' untouched, when there is none. It
    // walks every collider of the scene: callers ask it rarely (an airborne character below what it last
    // knew as the bottom of the level), not every frame. Allocates nothing.
    static bool LowestSolidHeight(float& height);

    // Brings every transform moved by code into the physics scene now (queries and steps do it themselves).
    static void SyncTransforms();
};

} // namespace engine
