/*
 * Turns the public physics queries into calls on the current physics scene. Each one syncs the
 * scene first, so it sees the colliders as they stand now, and gives a miss, zero or false when
 * there is no scene. Casts normalize their direction and pack layer mask and trigger choice into a
 * filter; sphere and capsule casts share one helper.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsScene.h"

namespace engine {

using detail::PhysicsScene;
using detail::QueryFilter;
using detail::QueryHit;

namespace {

// An explicit trigger choice overrides the global setting, which is read at each query and so
// takes effect at once.
QueryFilter Filter(int layerMask, QueryTriggerInteraction triggers) {
    QueryFilter f;
    f.layerMask = layerMask;
    f.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                    (triggers == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
    return f;
}

// Needs a hit whose proxy still has its collider, since the transform and body are looked up
// through it.
void Fill(RaycastHit& out, const QueryHit& h) {
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    out.collider = h.proxy->collider;
    out.transform = &h.proxy->collider->transform();
    out.rigidbody = h.proxy->collider->attachedRigidbody();
}

PhysicsScene* SyncedScene() {
    PhysicsScene* s = PhysicsScene::Current();
    if (s) s->Sync();
    return s;
}

bool Cast(const detail::QueryCapsule& shape, Vector3 direction, RaycastHit* hit, float maxDistance,
          int layerMask, QueryTriggerInteraction triggers) {
    float len = direction.magnitude();
    // A direction too short to normalize counts as a miss. The negated comparison also turns away
    // a NaN radius, while zero is let through.
    if (len < 1e-12f || !(shape.radius >= 0.0f)) return false;
    PhysicsScene* s = SyncedScene();
    if (!s) return false;
    QueryHit h;
    // With a unit direction, maxDistance is in world units however long the caller's vector was:
    // direction (0, 0, 5) with maxDistance 10 reaches 10, not 50.
    if (!s->RememberedSweep(shape, direction / len, maxDistance, Filter(layerMask, triggers), h))
        return false;
    if (hit) Fill(*hit, h);
    return true;
}

} // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    float len = direction.magnitude();
    if (len < 1e-12f) return false;
    PhysicsScene* s = SyncedScene();
    if (!s) return false;
    QueryHit h;
    if (!s->RememberedRaycast(origin, direction / len, maxDistance, Filter(layerMask, triggers), h))
        return false;
    // Filled on a hit only; after a miss the caller's record is unchanged.
    Fill(hit, h);
    return true;
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction triggers) {
    // A sphere is a capsule whose two ends coincide.
    return Cast({origin, origin, radius}, direction, &hit, maxDistance, layerMask, triggers);
}

bool Physics::CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, float maxDistance,
                          int layerMask, QueryTriggerInteraction triggers) {
    return Cast({point1, point2, radius}, direction, nullptr, maxDistance, layerMask, triggers);
}

bool Physics::CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hit,
                          float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    return Cast({point1, point2, radius}, direction, &hit, maxDistance, layerMask, triggers);
}

int Physics::OverlapSphereNonAlloc(Vector3 position, float radius, Collider** results, int capacity,
                                   int layerMask, QueryTriggerInteraction triggers) {
    PhysicsScene* s = SyncedScene();
    if (!s) return 0;
    return s->OverlapSphere(position, radius, Filter(layerMask, triggers), results, capacity);
}

int Physics::OverlapCapsuleNonAlloc(Vector3 point1, Vector3 point2, float radius, Collider** results,
                                    int capacity, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsScene* s = SyncedScene();
    if (!s) return 0;
    return s->OverlapCapsule({point1, point2, radius}, Filter(layerMask, triggers), results, capacity);
}

// Scans the whole scene for the lowest box bottom among solid colliders that do not move freely.
// With floors at -2 and -10 and a non-kinematic crate at -30, the answer is -10.
bool Physics::LowestSolidHeight(float& height) {
    PhysicsScene* s = SyncedScene();
    if (!s) return false;
    bool found = false;
    float lowest = Infinity;
    // A search box this large makes every collider a candidate, leaving the choice to the tests in
    // the callback.
    const btVector3 everywhere(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    s->ForEachCandidate(-everywhere, everywhere, [&](const detail::ColliderProxy& p) {
        if (p.dead || p.isTrigger || p.isController || !p.collider) return;
        // A non-kinematic body can fall, so its height says nothing lasting about the level;
        // kinematic ones count like static geometry.
        if (p.body && p.body->rigidbody && !p.body->rigidbody->isKinematic()) return;
        float bottom = p.collider->bounds().min().y;
        if (bottom < lowest) lowest = bottom;
        found = true;
    });
    // The caller's value is kept when nothing qualified, so infinity does not leak out.
    if (found) height = lowest;
    return found;
}

void Physics::SyncTransforms() {
    SyncedScene();
}

} // namespace engine
