#pragma once
// The per-world physics state behind the public physics classes: the Bullet world, one proxy per collider and
// rigid body taking part, the synchronisation of transforms moved by code, the fixed step with its trigger
// reports, and the query primitives that Physics and CharacterController are built on. Only the module's own
// .cpp files include this header; Bullet types stay behind it.
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/detail/Hull.h"
#include "engine/runtime/Subsystem.h"
#include "engine/scene/World.h"

class btTriangleIndexVertexArray;
struct btTriangleInfoMap;

namespace engine {

class Collider;
class Rigidbody;
class CharacterController;
class Mesh;
class Host;

namespace detail {

enum class ShapeKind : std::uint8_t { None, Box, Sphere, Capsule, Mesh, Hull };

// A collider's shape in its object's local frame, before the transform's scale.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::None;
    Vector3 center;
    Vector3 size;        // box: full edge lengths
    float radius = 0.0f; // sphere, capsule
    float height = 0.0f; // capsule: end to end
    int direction = 1;   // capsule axis
    const Mesh* mesh = nullptr;
    const std::vector<Vector3>* points = nullptr; // hull: the points it is the hull of
    bool uprightCapsule = false;                  // controller: axis along world up whatever the rotation

    bool operator==(const ShapeDesc&) const = default;
};

// The shape after scale, in a frame whose origin is the shape's own middle (rotation: the object's).
struct ScaledShape {
    ShapeKind kind = ShapeKind::None;
    btVector3 halfExtents{0, 0, 0}; // box
    float radius = 0.0f;            // sphere, capsule
    float halfSegment = 0.0f;       // capsule: half the distance between the cap centres
    int axis = 1;                   // capsule
};

struct BodyProxy;

struct MeshData {
    std::vector<btVector3> vertices; // scaled into the collider's frame
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btTriangleInfoMap> edgeInfo;
    // The shape's quantised tree (its nodes in walking order), walked by ForEachMeshTriangle without a
    // virtual call per triangle. Null unless the shape has a quantised tree over a mesh of one part.
    const btQuantizedBvh* tree = nullptr;
    const btQuantizedBvhNode* nodes = nullptr;
    int nodeCount = 0;
    bool finite = false; // every vertex coordinate is finite
};

struct ColliderProxy;

// What a controller's last move met (its contacts, in order) and which parts of its capsule touched, kept
// for a next move that repeats it exactly (CharacterController::Move).
struct MoveMemo {
    struct Contact {
        ColliderProxy* proxy = nullptr;
        Vector3 point;
        Vector3 normal;
        Vector3 direction;
        float length = 0.0f;
    };
    static constexpr int k_capacity = 16;
    Contact contacts[k_capacity];
    int count = 0;
    std::uint8_t flags = 0;
};

struct ColliderProxy {
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    std::uint32_t id = 0;   // unique for the scene's life; orders trigger pairs
    ShapeDesc desc;         // as last built
    Vector3 scale{1, 1, 1}; // lossy scale as last built
    ScaledShape scaled;
    std::uint32_t syncedVersion = 0; // the transform's worldVersion last brought into the scene
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<MeshData> mesh;
    std::unique_ptr<HullGeometry> hull;        // scaled into the collider's frame
    std::unique_ptr<btCollisionObject> object; // own object when standalone (static, trigger, controller)
    BodyProxy* body = nullptr;                 // the rigid body this collider is part of, or null
    int childIndex = -1;                       // index in the body's compound shape, or -1
    btTransform localToBody;                   // pose of the shape relative to the body, when part of one
    btTransform worldPose;                     // world pose of the shape's frame as last synchronised
    bool isTrigger = false;                    // as built
    bool isController = false;
    // The trigger report (TriggerTracker::reportStep) before which the shape last joined, changed or moved:
    // a pair of two colliders that have not since then, neither a body's nor a controller, keeps its result.
    std::uint64_t movedBeforeReport = 0;
    // The broadphase box of a standalone object is the one its pose gives (set by a full update since it
    // was last placed or added); the step's refresh of a fresh static box need not compute it again.
    bool boundsFresh = false;
    std::unique_ptr<MoveMemo> memo; // a controller's
    bool dead = false;              // left the scene during a dispatch; freed afterwards
    bool dirty = true;              // shape or role must be rebuilt at the next sync
};

struct BodyProxy {
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<ColliderProxy*> colliders;
    std::uint32_t syncedVersion = 0;
    Vector3 force;        // accumulated continuous force for the next step
    Vector3 acceleration; // accumulated continuous acceleration for the next step
    bool hasMoveTarget = false;
    Vector3 moveTarget;
    bool hasRotationTarget = false;
    Quaternion rotationTarget;
    bool inWorld = false;
    bool dirty = true;
    bool dead = false;
    bool boundsFresh =
        false; // a kinematic body's broadphase box is the one its pose gives (see ColliderProxy)
};

// Which colliders a query may report.
struct QueryFilter {
    int layerMask = -1;
    bool hitTriggers = true;
    bool solidsOnly = false;                    // controllers: triggers never count
    const Transform* ignoreHierarchy = nullptr; // skip colliders on this transform or below it
    const ColliderProxy* ignore = nullptr;      // skip this collider
    const ColliderProxy* ignoreAlso = nullptr;  // and this one (a controller's ignored collider)
};

// A convex query shape in world space: a sphere (a == b) or a capsule between two cap centres.
struct QueryCapsule {
    Vector3 a;
    Vector3 b;
    float radius = 0.0f;
};

struct QueryHit {
    ColliderProxy* proxy = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    int triangle = -1; // mesh triangle, or -1
    // Another collider was met at exactly the same distance: which one is reported depends on the order the
    // broadphase offered them in, so the result is not one to reuse.
    bool tied = false;
};

// The colliders a query looked at (their layers then) and whether its answer depended on the order it met
// them in: what a remembered answer to the same query is checked against.
struct QueryRecord {
    static constexpr int k_capacity = 8;
    int count = 0;
    bool overflow = false; // looked at more than it can hold: not remembered
    ColliderProxy* proxies[k_capacity] = {};
    int layers[k_capacity] = {};
    void Saw(ColliderProxy& p, int layer) {
        if (count < k_capacity) {
            proxies[count] = &p;
            layers[count++] = layer;
        } else {
            overflow = true;
        }
    }
};

// A ray or sweep of the game's own queries with its answer, kept for the same query asked again (a standing
// character's ground and ceiling probes, every frame): it is answered again unchanged while no collider
// changed within the query's box and the colliders it looked at keep their layers.
struct QueryMemo {
    enum class Kind : std::uint8_t { None, Ray, Sweep };
    Kind kind = Kind::None;
    QueryCapsule shape; // a ray: its origin as a
    Vector3 dir;
    float maxDistance = 0.0f;
    QueryFilter filter;
    bool found = false;
    QueryHit hit;
    std::uint64_t epoch = 0;   // obstacle epoch when asked
    std::uint64_t motions = 0; // motion count when asked
    Vector3 min, max;          // the box the query searched
    QueryRecord seen;
};

// One penetration found by a contact query: push the query shape along 'normal' by 'depth' to separate (a
// negative depth is a gap: the shape may come that much closer). A mesh's triangle is found on its own, and
// its normal is always taken on the triangle's front side when the shape is inside it from behind.
struct Penetration {
    ColliderProxy* proxy = nullptr;
    Vector3 normal;
    Vector3 point;
    float depth = 0.0f;
    int triangle = -1; // mesh triangle, or -1
};

// What changed where in the scene, for those who must tell whether anything they depend on could have:
// obstacle changes (a collider other than a dynamic body or a controller appearing, changing or moving), and
// motions (a controller placed, a dynamic body moved, a collider gone), each kept with the box it swept.
class ChangeLog {
public:
    std::uint64_t obstacleEpoch() const { return m_obstacleEpoch; }
    std::uint64_t motionCount() const { return m_motionCount; }
    // Bumps the obstacle epoch for a change within the world box [mn, mx], or anywhere.
    void ObstacleChanged(const btVector3& mn, const btVector3& mx);
    void ObstacleChangedAnywhere();
    // The same for a collision object moved from the broadphase box 'before' to the one it has now.
    void ObstacleMoved(const btCollisionObject& o, const btVector3& beforeMin, const btVector3& beforeMax);
    void Moved(const btVector3& mn, const btVector3& mx, const ColliderProxy* by);
    void MovedAnywhere();
    // Whether an obstacle change since 'epoch' touched the world box [mn, mx]; a change older than the last
    // k_obstacleLog counts as touching everything.
    bool ObstaclesChangedNear(std::uint64_t epoch, Vector3 mn, Vector3 mx) const;
    // Whether a motion since 'count' touched [mn, mx], leaving out those of the controller 'self'.
    bool MotionNear(std::uint64_t count, Vector3 mn, Vector3 mx, const ColliderProxy* self) const;

private:
    std::uint64_t m_obstacleEpoch = 0;
    struct ObstacleChange {
        btVector3 min{0, 0, 0};
        btVector3 max{0, 0, 0};
    };
    static constexpr std::uint64_t k_obstacleLog = 128;
    ObstacleChange m_obstacleLog[k_obstacleLog]; // the change that made epoch e is at e % k_obstacleLog
    struct Motion {
        btVector3 min{0, 0, 0};
        btVector3 max{0, 0, 0};
        const ColliderProxy* by = nullptr; // the controller that moved, if one did
    };
    static constexpr std::uint64_t k_motionLog = 64;
    std::uint64_t m_motionCount = 0;
    Motion m_motionLog[k_motionLog]; // motion n (counted from 1) is at n % k_motionLog
};

// The remembered answers of repeated queries: a query's memo is the slot its inputs hash to.
class QueryMemos {
public:
    QueryMemo& Slot(QueryMemo::Kind kind, const QueryCapsule& shape, Vector3 dir);
    // Whether a remembered answer still holds given what changed since it was asked.
    static bool Holds(const QueryMemo& m, const ChangeLog& changes);
    // It held up to now: the next look need only go through what changes after this.
    static void Renew(QueryMemo& m, const ChangeLog& changes);

private:
    static constexpr std::size_t k_memos = 32;
    QueryMemo m_memos[k_memos];
};

class PhysicsScene;

// The trigger pairs overlapping after each step and the Enter, Stay and Exit reports that follow from them.
class TriggerTracker {
public:
    TriggerTracker();
    // Counts trigger reports; see ColliderProxy::movedBeforeReport.
    std::uint64_t reportStep() const { return m_reportStep; }
    // Reports are being sent: colliders that leave now are freed afterwards.
    bool dispatching() const { return m_dispatching; }
    // Finds the pairs the triggers overlap now and tells both sides of each.
    void Report(PhysicsScene& scene, const std::vector<ColliderProxy*>& triggers,
                const std::vector<std::unique_ptr<ColliderProxy>>& proxies);
    // Drops the pairs of colliders that left (they end without an exit report).
    void ForgetDead();
    void Clear();

private:
    struct Pair {
        std::uint64_t key;
        ColliderProxy* a;
        ColliderProxy* b;
        bool operator<(const Pair& o) const { return key < o.key; }
    };
    std::vector<Pair> m_pairs;            // overlapping after the last step
    std::vector<Pair> m_newPairs;         // being found
    std::vector<Pair> m_oldPairs;         // the step before
    std::vector<ColliderProxy*> m_movers; // colliders that may have come to or gone from a trigger
    bool m_dispatching = false;
    std::uint64_t m_reportStep = 1;
};

// The Bullet objects standing for the scene's colliders and rigid bodies: which there are, a collider's shape
// built from its description, its object in the world on its own or its part of a body, and a body's object
// built from its colliders.
class Proxies {
public:
    Proxies(btDiscreteDynamicsWorld& world, ChangeLog& changes) : m_world(&world), m_changes(&changes) {}

    ColliderProxy& AddCollider(Collider& c);
    // Takes a collider's object out of the world; it is freed at the next FreeDead.
    void RemoveCollider(ColliderProxy& p);
    BodyProxy& AddBody(Rigidbody& rb);
    void RemoveBody(BodyProxy& b);
    bool hasDead() const { return m_hasDead; }
    void FreeDead();
    void Clear();

    // Whether a collider or body joined, left or changed since the last rebuild.
    bool structureDirty() const { return m_structureDirty; }
    void SetStructureDirty(bool dirty) { m_structureDirty = dirty; }

    void BuildShape(ColliderProxy& p);
    void Detach(ColliderProxy& p);
    // Puts a collider into the world, on its own or as part of its body; 'reportStep' is the trigger report
    // it joins before.
    void Attach(ColliderProxy& p, std::uint64_t reportStep);
    void RebuildBody(BodyProxy& b, const btVector3& gravity);
    void RemoveBodyFromWorld(BodyProxy& b);
    static BodyProxy* DesiredBody(const ColliderProxy& p);

    const std::vector<std::unique_ptr<ColliderProxy>>& colliders() const { return m_colliders; }
    const std::vector<std::unique_ptr<BodyProxy>>& bodies() const { return m_bodies; }
    const std::vector<ColliderProxy*>& triggers() const { return m_triggers; }
    const std::vector<ColliderProxy*>& controllers() const { return m_controllers; }

private:
    btDiscreteDynamicsWorld* m_world;
    ChangeLog* m_changes;
    std::vector<std::unique_ptr<ColliderProxy>> m_colliders;
    std::vector<std::unique_ptr<BodyProxy>> m_bodies;
    std::vector<ColliderProxy*> m_triggers;
    std::vector<ColliderProxy*> m_controllers;
    std::uint32_t m_nextId = 1;
    bool m_structureDirty = false;
    bool m_hasDead = false;
};

// The transforms and the Bullet world kept in step: poses moved by code, shapes changed and bodies built
// brought into the world, and the bodies' poses after a step written back into their transforms.
class BodySync {
public:
    BodySync(btDiscreteDynamicsWorld& world, Proxies& proxies, ChangeLog& changes,
             const TriggerTracker& reports, const btVector3& gravity)
        : m_world(&world), m_proxies(&proxies), m_changes(&changes), m_reports(&reports),
          m_gravity(&gravity) {}

    // See PhysicsScene::Sync (dead proxies already freed).
    void Sync(ColliderProxy* only);
    // Puts a standalone collider's object where its transform is; 'moved' when a controller's Move took it
    // there (rather than code putting it there).
    void PlaceStandalone(ColliderProxy& p, bool moved);
    // See PhysicsScene::ControllerMoved.
    void ControllerMoved(ColliderProxy& p, std::uint64_t changesBefore);
    // After a step: the bodies' new poses into their transforms.
    void WriteBackBodies();

private:
    btDiscreteDynamicsWorld* m_world;
    Proxies* m_proxies;
    ChangeLog* m_changes;
    const TriggerTracker* m_reports;
    const btVector3* m_gravity;
    std::uint64_t m_syncedChanges =
        ~std::uint64_t(0); // Transform::changeCount() when poses were last mirrored
};

class PhysicsScene final : public World::Extension, public Subsystem {
public:
    explicit PhysicsScene(World& world);
    ~PhysicsScene() override;
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    // The scene of the current world (made on first use), or null without a current world.
    static PhysicsScene* Current();

    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderChanged(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void BodyChanged(Rigidbody& rb);

    // Brings transforms moved by code, changed shapes and new or removed bodies into the Bullet world.
    // Controllers' sizes are plain fields, read back at every sync; 'only', when given, limits that to one
    // controller (the one about to move: each moving controller brings its own size in, so a crowd's moves
    // do not each read every other controller's settings; the step and every query read them all).
    void Sync(ColliderProxy* only = nullptr);
    // One physics step of Time::fixedDeltaTime(), then trigger reports.
    void FixedStep() override;
    void SceneUnloaded() override;

    // ---- queries (the scene must be synchronised first) ----
    bool Raycast(Vector3 origin, Vector3 dir, float maxDistance, const QueryFilter& f, QueryHit& hit,
                 QueryRecord* record = nullptr);
    // Sweeps a sphere or capsule along a unit direction; ignores what overlaps it at the start.
    bool Sweep(const QueryCapsule& shape, Vector3 dir, float maxDistance, const QueryFilter& f, QueryHit& hit,
               QueryRecord* record = nullptr);
    // The same two for queries that repeat from frame to frame: answered from a QueryMemo when one holds.
    bool RememberedRaycast(Vector3 origin, Vector3 dir, float maxDistance, const QueryFilter& f,
                           QueryHit& hit);
    bool RememberedSweep(const QueryCapsule& shape, Vector3 dir, float maxDistance, const QueryFilter& f,
                         QueryHit& hit);
    // Colliders overlapping or touching a sphere, at most 'capacity'.
    int OverlapSphere(Vector3 center, float radius, const QueryFilter& f, Collider** out, int capacity);
    // Colliders overlapping or touching a capsule (or a sphere: a == b), at most 'capacity'.
    int OverlapCapsule(const QueryCapsule& shape, const QueryFilter& f, Collider** out, int capacity);
    // Penetrations of a capsule deeper than 'minDepth', at most 'capacity'. A negative minDepth also reports
    // what lies within that distance of the capsule, with its gap as a negative depth.
    int Penetrations(const QueryCapsule& shape, const QueryFilter& f, float minDepth, Penetration* out,
                     int capacity);
    // How far the capsule must travel along the unit direction 'dir' to be 'clearance' clear of what 'pen'
    // found it in (its collider, or its one triangle of a mesh): 0 if it already is, infinity if it is not
    // within 'limit', or if that way out leaves it behind the triangle's face.
    static float ExitDistance(const Penetration& pen, const QueryCapsule& shape, Vector3 dir, float clearance,
                              float limit);

    // ---- for rigid bodies and controllers ----
    BodyProxy* bodyOf(const Rigidbody& rb) const;
    ColliderProxy* proxyOf(const Collider& c) const;
    // Moves a controller's own object to its transform's pose now (after a Move); changesBefore is
    // Transform::changeCount() just before the move wrote the transform.
    void ControllerMoved(CharacterController& cc, std::uint64_t changesBefore);
    // Whether a controller's object was found touching or penetrating a body in the last step (consumed).
    bool TakeControllerOverlapFlag(const ColliderProxy* p);
    // Bumped whenever a collider other than a dynamic body or a controller appears, changes or moves: a
    // controller that rested cleanly before cannot be inside anything unless this changed.
    std::uint64_t obstacleEpoch() const { return m_changes.obstacleEpoch(); }
    // Whether such a change since 'epoch' touched the world box [mn, mx]: only then can a controller that
    // rested cleanly there be inside something. Each change is kept with the box it swept (where the collider
    // was and where it is); a change older than the last k_obstacleLog counts as touching everything.
    bool ObstaclesChangedNear(std::uint64_t epoch, Vector3 mn, Vector3 mx) const {
        return m_changes.ObstaclesChangedNear(epoch, mn, mx);
    }
    // Every other change a controller's sweeps could see (a controller placed, a dynamic body moved, a
    // collider gone) is counted and logged too: whether one since 'count' touched [mn, mx], leaving out those
    // of the controller 'self'.
    std::uint64_t motionCount() const { return m_changes.motionCount(); }
    bool MotionNear(std::uint64_t count, Vector3 mn, Vector3 mx, const ColliderProxy* self) const {
        return m_changes.MotionNear(count, mn, mx, self);
    }

    btDiscreteDynamicsWorld& world() { return *m_world; }
    World& owner() { return m_owner; }

    // World pose of a collider's shape as the Bullet world holds it now.
    static btTransform ShapeWorld(const ColliderProxy& p);
    // Whether a point lies inside a box, sphere, capsule or hull collider (always false for a mesh).
    static bool Contains(const ColliderProxy& p, Vector3 point);
    // Distance from the world segment ab to a box, sphere, capsule or hull collider: 0 for a box or a hull it
    // meets, below 0 inside a sphere or capsule; a capsule of radius r around ab overlaps the collider when
    // it is below r. A mesh has no single distance (its triangles are measured one by one): always infinity.
    static float SegmentDistance(const ColliderProxy& p, Vector3 a, Vector3 b);
    // Calls fn(ColliderProxy&) for every collider whose broadphase box overlaps [mn, mx] (each child of a
    // rigid body on its own); no filtering.
    template <class Fn> void ForEachCandidate(const btVector3& mn, const btVector3& mx, Fn&& fn);

private:
    void FreeDead();
    bool Accepts(const ColliderProxy& p, const QueryFilter& f) const;

    World& m_owner;
    Host* m_host = nullptr;
    std::unique_ptr<btDefaultCollisionConfiguration> m_config;
    std::unique_ptr<btCollisionDispatcher> m_dispatcher;
    std::unique_ptr<btDbvtBroadphase> m_broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_world;

    ChangeLog m_changes;
    std::unique_ptr<Proxies> m_proxies;
    std::vector<const ColliderProxy*> m_controllerOverlaps; // found by the last step's contacts
    QueryMemos m_memos;
    std::unique_ptr<BodySync> m_bodySync;
    btVector3 m_gravity{0, 0, 0};

    TriggerTracker m_triggerReports;

    btAlignedObjectArray<const btDbvtNode*> m_stack; // kept for broadphase walks without allocation
    static constexpr int k_candidateStack = 64;      // ForEachCandidate's first stack
};

// The signed distance between two convex shapes (negative when they overlap), with the normal on B pointing
// toward A and the closest point on B.
struct ConvexDistance {
    float distance = 0.0f;
    btVector3 normalOnB{0, 1, 0};
    btVector3 pointOnB{0, 0, 0};
};
bool Distance(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb,
              ConvexDistance& out);

// Calls fn(btVector3 (&tri)[3], int index) for each triangle of a mesh whose box in the mesh's tree overlaps
// the box [lo, hi] of the mesh's own frame; vertices in that frame. The same triangles, with the same
// vertices and in the same order, as the shape's processAllTriangles reports: the query box is quantised as
// the tree quantises it, each node is tested as the tree's own walk tests it, and the leaves come in the
// tree's order.
template <class Fn>
void ForEachMeshTriangle(const MeshData& m, const btVector3& lo, const btVector3& hi, Fn&& fn) {
    unsigned short qlo[3], qhi[3];
    m.tree->quantizeWithClamp(qlo, lo, 0);
    m.tree->quantizeWithClamp(qhi, hi, 1);
    const btVector3& scale = m.array->getScaling();
    const btQuantizedBvhNode* node = m.nodes;
    const btQuantizedBvhNode* const end = m.nodes + m.nodeCount;
    while (node < end) {
        const bool overlap = testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, node->m_quantizedAabbMin,
                                                                   node->m_quantizedAabbMax);
        if (node->m_escapeIndexOrTriangleIndex >= 0) { // a leaf: one triangle
            if (overlap) {
                const int index = node->getTriangleIndex();
                const int* corner = &m.indices[std::size_t(index) * 3];
                btVector3 tri[3];
                for (int k = 0; k < 3; ++k) {
                    const btVector3& v = m.vertices[std::size_t(corner[k])];
                    tri[k] = btVector3(v.x() * scale.x(), v.y() * scale.y(), v.z() * scale.z());
                }
                fn(tri, index);
            }
            ++node;
        } else {
            node += overlap ? 1 : -node->m_escapeIndexOrTriangleIndex; // into the subtree, or past it
        }
    }
}

// The world box [mn, mx] in the frame of a mesh at 'world': the box's extent turned by the inverse rotation.
inline void MeshLocalBox(const btTransform& world, const btVector3& mn, const btVector3& mx, btVector3& lo,
                         btVector3& hi) {
    btTransform inv = world.inverse();
    btVector3 c = (mn + mx) * 0.5f, e = (mx - mn) * 0.5f;
    btMatrix3x3 abs = inv.getBasis().absolute();
    btVector3 lc = inv(c);
    btVector3 le(abs[0].dot(e), abs[1].dot(e), abs[2].dot(e));
    lo = lc - le;
    hi = lc + le;
}

// Whether a pose is the identity to the bit: a basis of ones and +0s, and a +0 origin.
inline bool IsIdentityPose(const btTransform& t) {
    auto same = [](btScalar x, btScalar expected) { return std::memcmp(&x, &expected, sizeof x) == 0; };
    const btVector3& o = t.getOrigin();
    for (int r = 0; r < 3; ++r) {
        if (!same(o[r], btScalar(0))) return false;
        for (int c = 0; c < 3; ++c)
            if (!same(t.getBasis()[r][c], btScalar(r == c ? 1 : 0))) return false;
    }
    return true;
}

// Calls fn(const btVector3 (&tri)[3], int index) for each triangle of a mesh collider whose box overlaps the
// world box [mn, mx]; vertices in world space.
template <class Fn>
void ForEachTriangle(const ColliderProxy& mesh, const btVector3& mn, const btVector3& mx, Fn&& fn) {
    btTransform world = PhysicsScene::ShapeWorld(mesh);
    btVector3 lo, hi;
    MeshLocalBox(world, mn, mx, lo, hi);
    if (mesh.mesh && mesh.mesh->nodes) {
        if (mesh.mesh->finite && IsIdentityPose(world)) {
            // A mesh placed at the origin unturned (most level geometry): world(v) multiplies and adds only
            // ones and zeros, which leave every finite coordinate as it is but for a -0, turned +0 by the
            // origin's +0: v + 0, to the bit.
            const btVector3 zero(0, 0, 0);
            ForEachMeshTriangle(*mesh.mesh, lo, hi, [&](btVector3(&tri)[3], int index) {
                const btVector3 w[3] = {tri[0] + zero, tri[1] + zero, tri[2] + zero};
                fn(w, index);
            });
            return;
        }
        ForEachMeshTriangle(*mesh.mesh, lo, hi, [&](btVector3(&tri)[3], int index) {
            const btVector3 w[3] = {world(tri[0]), world(tri[1]), world(tri[2])};
            fn(w, index);
        });
        return;
    }
    struct Callback : btTriangleCallback {
        std::remove_reference_t<Fn>* fn;
        const btTransform* toWorld;
        void processTriangle(btVector3* tri, int, int index) override {
            btVector3 w[3] = {(*toWorld)(tri[0]), (*toWorld)(tri[1]), (*toWorld)(tri[2])};
            (*fn)(w, index);
        }
    } cb;
    cb.fn = &fn;
    cb.toWorld = &world;
    static_cast<const btConcaveShape*>(mesh.shape.get())->processAllTriangles(&cb, lo, hi);
}

template <class Fn> void PhysicsScene::ForEachCandidate(const btVector3& mn, const btVector3& mx, Fn&& fn) {
    // Each set's tree walked as btDbvt::collideTVNoStackAlloc walks it (the same nodes in the same order: the
    // last pushed first, the first child pushed before the second), with the stack indexed directly and each
    // leaf handed to fn without a virtual call.
    ATTRIBUTE_ALIGNED16(btDbvtVolume) volume = btDbvtVolume::FromMM(mn, mx);
    if (m_stack.size() < k_candidateStack) m_stack.resize(k_candidateStack);
    for (btDbvt& set : m_broadphase->m_sets) {
        if (!set.m_root) continue;
        const btDbvtNode** stack = &m_stack[0];
        int top = 0;
        stack[top++] = set.m_root;
        do {
            const btDbvtNode* n = stack[--top];
            if (!Intersect(n->volume, volume)) continue;
            if (n->isinternal()) {
                if (top + 2 > m_stack.size()) { // deeper than ever: a bigger stack
                    m_stack.resize(m_stack.size() * 2);
                    stack = &m_stack[0];
                }
                stack[top++] = n->childs[0];
                stack[top++] = n->childs[1];
                continue;
            }
            auto* proxy = static_cast<btBroadphaseProxy*>(n->data);
            auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (obj->getUserIndex() == 2) {
                auto* body = static_cast<BodyProxy*>(obj->getUserPointer());
                for (std::size_t i = 0; i < body->colliders.size(); ++i)
                    fn(*body->colliders[i]);
            } else if (auto* p = static_cast<ColliderProxy*>(obj->getUserPointer())) {
                fn(*p);
            }
        } while (top > 0);
    }
}

// A shape description after the transform's scale is applied.
ScaledShape ScaleShape(const ShapeDesc& desc, Vector3 lossyScale);

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {float(q.x()), float(q.y()), float(q.z()), float(q.w())};
}

} // namespace detail
} // namespace engine
