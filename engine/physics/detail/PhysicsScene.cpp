#include "engine/physics/detail/PhysicsScene.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <algorithm>
#include <cmath>

#include "engine/data/Mesh.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMemory.h"
#include "engine/physics/detail/MeshContacts.h"
#include "engine/runtime/Host.h"
#include "engine/scene/Debug.h"
#include "engine/scene/Time.h"

namespace engine::detail {

namespace {

// Bullet's collision groups as this module uses them: statics and triggers never pair with each other in
// Bullet's own pipeline (trigger overlaps are found by the module's exact tests after each step).
constexpr int k_groupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int k_groupStatic = btBroadphaseProxy::StaticFilter;
constexpr int k_groupKinematic = btBroadphaseProxy::KinematicFilter;
constexpr int k_groupTrigger = btBroadphaseProxy::SensorTrigger;
constexpr int k_groupCharacter = btBroadphaseProxy::CharacterFilter;

// Dynamic boxes keep Bullet's usual rounding of their corners for stable stacking; static geometry is exact.
constexpr float k_dynamicMargin = 0.04f;

// The dispatcher with its manifold list sized for a busy level up front, so a step that touches more pairs
// than any before does not grow it, and with the closed-form test of boxes against mesh triangles
// (detail/MeshContacts.h).
class Dispatcher final : public btCollisionDispatcher {
public:
    explicit Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
        m_manifoldsPtr.reserve(k_manifoldCapacity);
        InstallBoxTriangleContacts(*this);
    }

private:
    static constexpr int k_manifoldCapacity = 4096;
};

// The solver with its work lists sized for a busy level up front (they only ever grow, to the most a step has
// needed), so a step with more contacts in one island than any before does not allocate.
class Solver final : public btSequentialImpulseConstraintSolver {
public:
    // The friction pools hold two rows per contact, so 2048 contacts reserve 4096 friction
    // entries.
    Solver() {
        m_tmpSolverBodyPool.reserve(k_bodies);
        m_tmpSolverContactConstraintPool.reserve(k_contacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(2 * k_contacts);
        m_orderTmpConstraintPool.reserve(k_contacts);
        m_orderFrictionConstraintPool.reserve(2 * k_contacts);
    }

private:
    static constexpr int k_bodies = 512;
    static constexpr int k_contacts = 2048;
};

// The dynamics world with a cheaper refresh of the broadphase boxes at the start of each step. Bullet never
// puts a static object (or a controller, or a kinematic body) to sleep, so its own refresh computes every
// such box again every step; here it is computed only when the object was placed or added since (the code
// that places one computes its box there and then). An unchanged box is still handed back to the broadphase
// exactly as Bullet would (the proxy joins the current stage: the broadphase's tree and pair order stay as
// they were), without the shape's box being worked out again.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (!o->isActive()) continue; // as Bullet's own, with every box forced off
            // Only code moves a standalone collider (static, trigger or controller) or a kinematic body, and
            // it updates the box as it does; a dynamic body's box moves with the simulation.
            bool* fresh = nullptr;
            if (o->getUserIndex() == 1) {
                if (auto* p = static_cast<ColliderProxy*>(o->getUserPointer())) fresh = &p->boundsFresh;
            } else if (o->getUserIndex() == 2 && o->isKinematicObject()) {
                if (auto* b = static_cast<BodyProxy*>(o->getUserPointer())) fresh = &b->boundsFresh;
            }
            if (fresh && *fresh) {
                RefreshUnchanged(*static_cast<btDbvtProxy*>(o->getBroadphaseHandle()));
                continue;
            }
            updateSingleAabb(o);
            if (fresh) *fresh = true;
        }
    }

private:
    // What btDbvtBroadphase::setAabb does with the box a proxy already has: its leaf holds that box, so the
    // tree is left alone and no pair is looked for; the proxy moves to the head of the current stage's list.
    void RefreshUnchanged(btDbvtProxy& proxy) {
        auto& bp = *static_cast<btDbvtBroadphase*>(getBroadphase());
        if (proxy.stage == btDbvtBroadphase::STAGECOUNT) { // in the fixed set: moving it back is real work
            bp.setAabb(&proxy, proxy.m_aabbMin, proxy.m_aabbMax, m_dispatcher1);
            return;
        }
        ++bp.m_updates_call;
        btDbvtProxy*& from = bp.m_stageRoots[proxy.stage];
        if (proxy.links[0])
            proxy.links[0]->links[1] = proxy.links[1];
        else
            from = proxy.links[1];
        if (proxy.links[1]) proxy.links[1]->links[0] = proxy.links[0];
        proxy.stage = bp.m_stageCurrent;
        btDbvtProxy*& to = bp.m_stageRoots[bp.m_stageCurrent];
        proxy.links[0] = nullptr;
        proxy.links[1] = to;
        if (to) to->links[0] = &proxy;
        to = &proxy;
    }
};

// Bullet calls this for contacts of objects flagged CF_CUSTOM_MATERIAL_CALLBACK, which Attach sets
// on mesh colliders alone. The adjustment turns normals picked up at edges shared by two
// triangles, so a body sliding over a mesh does not catch on them. It reads the edge map that
// BuildShape generates for the mesh.
bool InternalEdgeCallback(btManifoldPoint& cp, const btCollisionObjectWrapper* colObj0Wrap, int, int,
                          const btCollisionObjectWrapper* colObj1Wrap, int partId1, int index1) {
    if (AddingTriangleFaceContact()) return true;
    btAdjustInternalEdgeContacts(cp, colObj1Wrap, colObj0Wrap, partId1, index1);
    return true;
}

btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

// World pose of a collider's shape frame: its object's pose offset by the scaled center (upright for
// controllers).
btTransform ShapeFrame(const ColliderProxy& p) {
    // Reads p.desc, so BuildShape must have filled it first. The center is turned by the object's
    // full rotation even for an upright capsule; only the shape's own orientation stays upright.
    const Transform& t = *p.transform;
    Vector3 offset = t.rotation() * Vector3::Scale(t.lossyScale(), p.desc.center);
    Quaternion rot = p.desc.uprightCapsule ? Quaternion::identity() : t.rotation();
    return btTransform(ToBt(rot), ToBt(t.position() + offset));
}

} // namespace

// Turns authored sizes into world sizes. Signs are dropped first, so a mirrored object gets the
// same extents as an unmirrored one. Kinds without a case here keep the default sizes, and a mesh
// has its scale applied to its vertices in BuildShape instead.
ScaledShape ScaleShape(const ShapeDesc& desc, Vector3 s) {
    ScaledShape out;
    out.kind = desc.kind;
    Vector3 a{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    switch (desc.kind) {
    case ShapeKind::Box:
        out.halfExtents = ToBt(Vector3::Scale(a, desc.size) * 0.5f).absolute();
        break;
    case ShapeKind::Sphere:
        // A sphere cannot become an ellipsoid, so the largest axis decides: radius 0.5 under scale
        // (1, 3, 2) gives 1.5.
        out.radius = std::fabs(desc.radius) * std::max({a.x, a.y, a.z});
        break;
    case ShapeKind::Capsule: {
        // An out-of-range direction is clamped to a valid axis, because it indexes the scale
        // below.
        int axis = desc.uprightCapsule ? 1 : std::clamp(desc.direction, 0, 2);
        float along = a[axis];
        float across = 0.0f;
        for (int i = 0; i < 3; ++i)
            if (i != axis) across = std::max(across, a[i]);
        out.axis = axis;
        out.radius = std::fabs(desc.radius) * across;
        // The authored height includes both caps, so the radius is taken off each half. With
        // height 2, radius 0.5, axis y and scale (1, 3, 2), the radius is 0.5 * 2 = 1 and the half
        // segment is 2 * 3 * 0.5 - 1 = 2. When the height is less than the two caps need, the
        // segment is zero and the capsule is a sphere.
        out.halfSegment = std::max(0.0f, std::fabs(desc.height) * along * 0.5f - out.radius);
        break;
    }
    default:
        break;
    }
    return out;
}

PhysicsScene::PhysicsScene(World& world) : m_owner(world) {
    InstallBulletMemory();
    m_config = std::make_unique<btDefaultCollisionConfiguration>();
    m_dispatcher = std::make_unique<Dispatcher>(m_config.get());
    m_broadphase = std::make_unique<btDbvtBroadphase>();
    m_solver = std::make_unique<Solver>();
    m_world = std::make_unique<DynamicsWorld>(m_dispatcher.get(), m_broadphase.get(), m_solver.get(),
                                              m_config.get());
    // Boxes are updated when they move (by code, or by the step for awake bodies), not all every step.
    m_world->setForceUpdateAllAabbs(false);
    m_proxies = std::make_unique<Proxies>(*m_world, m_changes);
    m_bodySync = std::make_unique<BodySync>(*m_world, *m_proxies, m_changes, m_triggerReports, m_gravity);
    m_gravity = ToBt(Physics::gravity);
    m_world->setGravity(m_gravity);
    gContactAddedCallback = &InternalEdgeCallback;
    m_stack.reserve(256);
    m_controllerOverlaps.reserve(64);
    Host* host = Host::current();
    if (host && &host->world() == &world) {
        m_host = host;
        host->AddSubsystem(*this);
    }
}

PhysicsScene::~PhysicsScene() {
    if (m_host) m_host->RemoveSubsystem(*this);
    for (auto& p : m_proxies->colliders()) {
        if (p->collider) p->collider->m_proxy = nullptr;
        if (p->object) m_world->removeCollisionObject(p->object.get());
    }
    for (auto& b : m_proxies->bodies()) {
        if (b->rigidbody) b->rigidbody->m_proxy = nullptr;
        if (b->inWorld) m_world->removeRigidBody(b->body.get());
    }
    m_proxies->Clear();
}

// Returns null when there is no current world or it is inert, so callers must check the result.
PhysicsScene* PhysicsScene::Current() {
    World* w = World::current();
    if (!w || w->isInert()) return nullptr;
    return &w->extension<PhysicsScene>();
}

// ---- membership ----

void PhysicsScene::AddCollider(Collider& c) {
    if (c.m_proxy) return;
    c.m_proxy = &m_proxies->AddCollider(c);
}

ColliderProxy& Proxies::AddCollider(Collider& c) {
    auto p = std::make_unique<ColliderProxy>();
    p->collider = &c;
    p->transform = &c.transform();
    p->id = m_nextId++;
    p->isController = dynamic_cast<CharacterController*>(&c) != nullptr;
    if (p->isController) p->memo = std::make_unique<MoveMemo>();
    ColliderProxy& added = *p;
    if (p->isController) m_controllers.push_back(p.get());
    m_colliders.push_back(std::move(p));
    m_structureDirty = true;
    return added;
}

void PhysicsScene::RemoveCollider(Collider& c) {
    ColliderProxy* p = c.m_proxy;
    if (!p) return;
    m_changes.MovedAnywhere(); // what a sweep met may be gone
    c.m_proxy = nullptr;
    m_proxies->RemoveCollider(*p);
    std::erase(m_controllerOverlaps, p);
    // Its trigger pairs end here, without an exit report.
    if (!m_triggerReports.dispatching()) FreeDead();
}

void Proxies::RemoveCollider(ColliderProxy& p) {
    Detach(p);
    std::erase(m_triggers, &p);
    std::erase(m_controllers, &p);
    p.collider = nullptr;
    p.dead = true;
    m_hasDead = true;
}

void PhysicsScene::ColliderChanged(Collider& c) {
    if (!c.m_proxy) return;
    c.m_proxy->dirty = true;
    m_proxies->SetStructureDirty(true);
}

void PhysicsScene::AddBody(Rigidbody& rb) {
    if (rb.m_proxy) return;
    rb.m_proxy = &m_proxies->AddBody(rb);
}

BodyProxy& Proxies::AddBody(Rigidbody& rb) {
    auto b = std::make_unique<BodyProxy>();
    b->rigidbody = &rb;
    b->transform = &rb.transform();
    BodyProxy& added = *b;
    m_bodies.push_back(std::move(b));
    m_structureDirty = true;
    return added;
}

void PhysicsScene::RemoveBody(Rigidbody& rb) {
    BodyProxy* b = rb.m_proxy;
    if (!b) return;
    rb.m_proxy = nullptr;
    m_proxies->RemoveBody(*b);
    if (!m_triggerReports.dispatching()) FreeDead();
}

void Proxies::RemoveBody(BodyProxy& b) {
    for (ColliderProxy* p : b.colliders) {
        p->body = nullptr;
        p->childIndex = -1;
        p->dirty = true;
    }
    b.colliders.clear();
    RemoveBodyFromWorld(b);
    b.rigidbody = nullptr;
    b.dead = true;
    m_hasDead = true;
    m_structureDirty = true;
}

void PhysicsScene::BodyChanged(Rigidbody& rb) {
    if (!rb.m_proxy) return;
    rb.m_proxy->dirty = true;
    m_proxies->SetStructureDirty(true);
}

BodyProxy* PhysicsScene::bodyOf(const Rigidbody& rb) const {
    return rb.m_proxy;
}
ColliderProxy* PhysicsScene::proxyOf(const Collider& c) const {
    return c.m_proxy;
}

void PhysicsScene::FreeDead() {
    if (!m_proxies->hasDead() || m_triggerReports.dispatching()) return;
    m_triggerReports.ForgetDead();
    m_proxies->FreeDead();
}

void Proxies::FreeDead() {
    m_hasDead = false;
    std::erase_if(m_colliders, [](const std::unique_ptr<ColliderProxy>& p) { return p->dead; });
    std::erase_if(m_bodies, [](const std::unique_ptr<BodyProxy>& b) { return b->dead; });
}

void Proxies::Clear() {
    m_colliders.clear();
    m_bodies.clear();
}

// ---- building ----

BodyProxy* Proxies::DesiredBody(const ColliderProxy& p) {
    if (p.isController || p.desc.kind == ShapeKind::Mesh || p.desc.kind == ShapeKind::None) return nullptr;
    if (p.collider->isTrigger()) return nullptr;
    Rigidbody* rb = p.collider->attachedRigidbody();
    return rb ? rb->m_proxy : nullptr;
}

void Proxies::BuildShape(ColliderProxy& p) {
    p.collider->DescribeShape(p.desc);
    p.scale = p.transform->lossyScale();
    p.scaled = ScaleShape(p.desc, p.scale);
    p.isTrigger = p.collider->isTrigger() && !p.isController;
    p.shape.reset();
    p.mesh.reset();
    p.hull.reset();
    switch (p.desc.kind) {
    case ShapeKind::Box: {
        auto box = std::make_unique<btBoxShape>(p.scaled.halfExtents);
        box->setMargin(0.0f);
        p.shape = std::move(box);
        break;
    }
    case ShapeKind::Sphere:
        p.shape = std::make_unique<btSphereShape>(p.scaled.radius);
        break;
    case ShapeKind::Capsule: {
        float r = p.scaled.radius, h = p.scaled.halfSegment * 2.0f;
        if (p.scaled.axis == 0)
            p.shape = std::make_unique<btCapsuleShapeX>(r, h);
        else if (p.scaled.axis == 2)
            p.shape = std::make_unique<btCapsuleShapeZ>(r, h);
        else
            p.shape = std::make_unique<btCapsuleShape>(r, h);
        break;
    }
    case ShapeKind::Mesh: {
        const Mesh* m = p.desc.mesh;
        if (!m || m->triangles.size() < 3 || m->vertices.empty()) break;
        auto data = std::make_unique<MeshData>();
        data->vertices.reserve(m->vertices.size());
        for (Vector3 v : m->vertices)
            data->vertices.push_back(ToBt(Vector3::Scale(v, p.scale)));
        int nv = int(m->vertices.size());
        for (std::size_t i = 0; i + 2 < m->triangles.size(); i += 3) {
            int a = m->triangles[i], b = m->triangles[i + 1], c = m->triangles[i + 2];
            if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv) continue;
            data->indices.insert(data->indices.end(), {a, b, c});
        }
        if (data->indices.empty()) break;
        data->finite = std::all_of(data->vertices.begin(), data->vertices.end(), [](const btVector3& v) {
            return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
        });
        data->array = std::make_unique<btTriangleIndexVertexArray>(
            int(data->indices.size() / 3), data->indices.data(), int(3 * sizeof(int)),
            int(data->vertices.size()), const_cast<btScalar*>(&data->vertices[0].x()),
            int(sizeof(btVector3)));
        auto shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
        btOptimizedBvh* tree = shape->getOptimizedBvh();
        if (tree && tree->isQuantized() && tree->getQuantizedNodeArray().size() > 0 &&
            data->array->getNumSubParts() == 1) {
            const btQuantizedBvhNode& root = tree->getQuantizedNodeArray()[0];
            data->tree = tree;
            data->nodes = &root;
            data->nodeCount = root.isLeafNode() ? 1 : root.getEscapeIndex(); // the root spans the whole tree
        }
        data->edgeInfo = std::make_unique<btTriangleInfoMap>();
        btGenerateInternalEdgeInfo(shape.get(), data->edgeInfo.get());
        p.shape = std::move(shape);
        p.mesh = std::move(data);
        break;
    }
    case ShapeKind::Hull: {
        auto hull = std::make_unique<HullGeometry>();
        if (!p.desc.points || !BuildHull(*p.desc.points, p.scale, *hull)) break;
        auto shape = std::make_unique<btConvexHullShape>();
        for (Vector3 v : hull->vertices)
            shape->addPoint(ToBt(v), false);
        shape->setMargin(0.0f); // exact faces, like the static boxes (before the box is cached)
        shape->recalcLocalAabb();
        p.shape = std::move(shape);
        p.hull = std::move(hull);
        break;
    }
    default:
        break;
    }
    if (p.shape) p.shape->setUserPointer(&p);
    p.dirty = false;
}

void Proxies::Detach(ColliderProxy& p) {
    if (p.body) {
        BodyProxy* b = p.body;
        std::erase(b->colliders, &p);
        b->dirty = true;
        m_structureDirty = true;
        p.body = nullptr;
        p.childIndex = -1;
    }
    if (p.object) {
        m_world->removeCollisionObject(p.object.get());
        p.object.reset();
    }
    std::erase(m_triggers, &p);
}

void Proxies::Attach(ColliderProxy& p, std::uint64_t reportStep) {
    if (!p.shape) return;
    p.movedBeforeReport = reportStep;
    p.boundsFresh = false;
    if (BodyProxy* b = DesiredBody(p)) {
        m_changes->ObstacleChangedAnywhere(); // the body is rebuilt with it
        p.body = b;
        b->colliders.push_back(&p);
        b->dirty = true;
        return;
    }
    if (p.isController) {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, p.shape.get());
        auto body = std::make_unique<btRigidBody>(info);
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
        p.object = std::move(body);
    } else {
        p.object = std::make_unique<btCollisionObject>();
        p.object->setCollisionShape(p.shape.get());
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (p.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (p.desc.kind == ShapeKind::Mesh) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        p.object->setCollisionFlags(flags);
    }
    p.object->setUserPointer(&p);
    p.object->setUserIndex(1);
    p.worldPose = ShapeFrame(p);
    p.object->setWorldTransform(p.worldPose);
    p.object->setInterpolationWorldTransform(p.worldPose);
    if (p.isController) {
        m_world->addRigidBody(static_cast<btRigidBody*>(p.object.get()), k_groupCharacter, k_groupDynamic);
    } else if (p.isTrigger) {
        m_world->addCollisionObject(p.object.get(), k_groupTrigger, 0);
        m_triggers.push_back(&p);
    } else {
        m_world->addCollisionObject(p.object.get(), k_groupStatic, k_groupDynamic);
    }
    const btBroadphaseProxy* handle = p.object->getBroadphaseHandle();
    if (handle)
        m_changes->ObstacleChanged(handle->m_aabbMin, handle->m_aabbMax);
    else
        m_changes->ObstacleChangedAnywhere();
    p.syncedVersion = p.transform->worldVersion();
}

void Proxies::RemoveBodyFromWorld(BodyProxy& b) {
    if (b.inWorld) {
        m_world->removeRigidBody(b.body.get());
        b.inWorld = false;
    }
}

void Proxies::RebuildBody(BodyProxy& b, const btVector3& gravity) {
    b.dirty = false;
    b.boundsFresh = false;
    m_changes->ObstacleChangedAnywhere();
    Rigidbody& rb = *b.rigidbody;
    btVector3 linear = ToBt(rb.m_velocity), angular = ToBt(rb.m_angularVelocity);
    if (b.body) {
        linear = b.body->getLinearVelocity();
        angular = b.body->getAngularVelocity();
    }
    RemoveBodyFromWorld(b);
    btTransform pose = PoseOf(*b.transform);
    btTransform inverse = pose.inverse();
    bool kinematic = rb.isKinematic() || !rb.enabled();

    btCollisionShape* shape = nullptr;
    b.compound.reset();
    for (ColliderProxy* p : b.colliders) {
        p->localToBody = inverse * ShapeFrame(*p);
        if (p->desc.kind == ShapeKind::Box)
            static_cast<btBoxShape*>(p->shape.get())
                ->setMargin(kinematic
                                ? 0.0f
                                : std::min(k_dynamicMargin, float(p->scaled.halfExtents.minAxis() * 0.2f)));
    }
    bool single = b.colliders.size() == 1 && b.colliders[0]->localToBody.getOrigin().length2() < 1e-12f &&
                  b.colliders[0]->localToBody.getRotation().getAngle() < 1e-6f;
    if (single) {
        shape = b.colliders[0]->shape.get();
        b.colliders[0]->childIndex = -1;
    } else if (!b.colliders.empty()) {
        b.compound = std::make_unique<btCompoundShape>(false, int(b.colliders.size()));
        for (std::size_t i = 0; i < b.colliders.size(); ++i) {
            b.compound->addChildShape(b.colliders[i]->localToBody, b.colliders[i]->shape.get());
            b.colliders[i]->childIndex = int(i);
        }
        shape = b.compound.get();
    } else {
        if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
        shape = b.empty.get();
    }

    float mass = kinematic ? 0.0f : rb.mass();
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f && !b.colliders.empty()) shape->calculateLocalInertia(mass, inertia);
    if (mass > 0.0f && inertia.isZero()) inertia.setValue(mass, mass, mass);
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
    }
    btRigidBody& body = *b.body;
    body.setUserPointer(&b);
    body.setUserIndex(2);
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.setDamping(std::clamp(rb.drag(), 0.0f, 1.0f), std::clamp(rb.angularDrag(), 0.0f, 1.0f));
    body.setAngularFactor(rb.freezeRotation() ? 0.0f : 1.0f);
    if (kinematic) {
        body.setActivationState(DISABLE_DEACTIVATION);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
        body.setLinearVelocity(linear);
        body.setAngularVelocity(angular);
    }
    if (kinematic)
        m_world->addRigidBody(&body, k_groupKinematic, k_groupDynamic);
    else
        m_world->addRigidBody(&body, k_groupDynamic,
                              k_groupDynamic | k_groupStatic | k_groupKinematic | k_groupCharacter);
    // addRigidBody gives the world's gravity; a body that does not use it gets none.
    body.setFlags(rb.useGravity() ? 0 : BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(rb.useGravity() ? gravity : btVector3(0, 0, 0));
    b.inWorld = true;
    b.syncedVersion = b.transform->worldVersion();
    for (ColliderProxy* p : b.colliders)
        p->syncedVersion = p->transform->worldVersion();
}

void BodySync::PlaceStandalone(ColliderProxy& p, bool moved) {
    const btTransform before = p.worldPose;
    p.worldPose = ShapeFrame(p);
    p.movedBeforeReport = m_reports->reportStep();
    if (!p.object) return;
    const btBroadphaseProxy* handle = p.object->getBroadphaseHandle();
    const btVector3 beforeMin = handle ? handle->m_aabbMin : btVector3(0, 0, 0);
    const btVector3 beforeMax = handle ? handle->m_aabbMax : btVector3(0, 0, 0);
    p.object->setWorldTransform(p.worldPose);
    // A controller that walked keeps its previous pose as the interpolation pose, so the step sees its motion
    // as a velocity and pushes bodies away instead of only separating them. One put somewhere by code (a
    // respawn) does not fling what it lands next to.
    if (!p.isController || !moved) p.object->setInterpolationWorldTransform(p.worldPose);
    m_world->updateSingleAabb(p.object.get());
    p.boundsFresh = true;
    if (!p.isController) {
        if (handle)
            m_changes->ObstacleMoved(*p.object, beforeMin, beforeMax);
        else
            m_changes->ObstacleChangedAnywhere();
    } else if (moved && p.worldPose == before) {
        // A move that left the controller where it was changes nothing a query could see.
    } else if (handle) {
        btVector3 mn = beforeMin, mx = beforeMax;
        mn.setMin(handle->m_aabbMin);
        mx.setMax(handle->m_aabbMax);
        m_changes->Moved(mn, mx, &p);
    } else {
        m_changes->MovedAnywhere();
    }
}

void ChangeLog::Moved(const btVector3& mn, const btVector3& mx, const ColliderProxy* by) {
    ++m_motionCount;
    m_motionLog[m_motionCount % k_motionLog] = {mn, mx, by};
}

void ChangeLog::MovedAnywhere() {
    Moved(btVector3(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT),
          btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), nullptr);
}

bool ChangeLog::MotionNear(std::uint64_t count, Vector3 mn, Vector3 mx, const ColliderProxy* self) const {
    if (count == m_motionCount) return false;
    if (count > m_motionCount || m_motionCount - count > k_motionLog) return true;
    for (std::uint64_t n = count + 1; n <= m_motionCount; ++n) {
        const Motion& m = m_motionLog[n % k_motionLog];
        if (m.by == self && self) continue;
        if (m.min.x() <= mx.x && mn.x <= m.max.x() && m.min.y() <= mx.y && mn.y <= m.max.y() &&
            m.min.z() <= mx.z && mn.z <= m.max.z())
            return true;
    }
    return false;
}

void ChangeLog::ObstacleChanged(const btVector3& mn, const btVector3& mx) {
    ++m_obstacleEpoch;
    m_obstacleLog[m_obstacleEpoch % k_obstacleLog] = {mn, mx};
}

void ChangeLog::ObstacleChangedAnywhere() {
    ObstacleChanged(btVector3(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT),
                    btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT));
}

void ChangeLog::ObstacleMoved(const btCollisionObject& o, const btVector3& beforeMin,
                              const btVector3& beforeMax) {
    const btBroadphaseProxy* handle = o.getBroadphaseHandle();
    if (!handle) return ObstacleChangedAnywhere();
    btVector3 mn = beforeMin, mx = beforeMax;
    mn.setMin(handle->m_aabbMin);
    mx.setMax(handle->m_aabbMax);
    ObstacleChanged(mn, mx);
}

bool ChangeLog::ObstaclesChangedNear(std::uint64_t epoch, Vector3 mn, Vector3 mx) const {
    if (epoch == m_obstacleEpoch) return false;
    if (epoch > m_obstacleEpoch || m_obstacleEpoch - epoch > k_obstacleLog) return true;
    for (std::uint64_t e = epoch + 1; e <= m_obstacleEpoch; ++e) {
        const ObstacleChange& c = m_obstacleLog[e % k_obstacleLog];
        if (c.min.x() <= mx.x && mn.x <= c.max.x() && c.min.y() <= mx.y && mn.y <= c.max.y() &&
            c.min.z() <= mx.z && mn.z <= c.max.z())
            return true;
    }
    return false;
}

// ---- synchronisation ----

void PhysicsScene::Sync(ColliderProxy* only) {
    FreeDead();
    m_bodySync->Sync(only);
}

void BodySync::Sync(ColliderProxy* only) {
    if (m_proxies->structureDirty()) {
        m_proxies->SetStructureDirty(false);
        for (auto& up : m_proxies->colliders()) {
            ColliderProxy& p = *up;
            if (p.dead) continue;
            bool rebuild = p.dirty || p.isTrigger != (p.collider->isTrigger() && !p.isController);
            if (!rebuild) {
                BodyProxy* want = p.shape ? Proxies::DesiredBody(p) : nullptr;
                if (want == p.body && (p.body || p.object || !p.shape)) continue;
            }
            m_proxies->Detach(p);
            if (rebuild || !p.shape) m_proxies->BuildShape(p);
            m_proxies->Attach(p, m_reports->reportStep());
        }
        m_proxies->SetStructureDirty(false);
        for (auto& b : m_proxies->bodies())
            if (!b->dead && b->dirty) m_proxies->RebuildBody(*b, *m_gravity);
    }
    // Controller settings are plain fields: compare them to what was built.
    auto resize = [&](ColliderProxy& p) {
        const auto& cc = *static_cast<const CharacterController*>(p.collider);
        if (cc.height == p.desc.height && cc.radius == p.desc.radius && cc.center == p.desc.center) return;
        m_proxies->Detach(p);
        m_proxies->BuildShape(p);
        m_proxies->Attach(p, m_reports->reportStep());
    };
    if (only) {
        if (only->isController && !only->dead) resize(*only);
    } else {
        for (ColliderProxy* p : m_proxies->controllers())
            resize(*p);
    }
    // Nothing moved anywhere since the last look: every pose is still right.
    if (Transform::changeCount() == m_syncedChanges) return;
    for (auto& up : m_proxies->colliders()) {
        ColliderProxy& p = *up;
        if (p.dead) continue;
        std::uint32_t v = p.transform->worldVersion();
        if (v == p.syncedVersion) continue;
        p.syncedVersion = v;
        Vector3 scale = p.transform->lossyScale();
        // Re-parented under (or away from) a rigid body, or scaled: it joins or leaves a body, or is rebuilt.
        if (!(scale == p.scale) || Proxies::DesiredBody(p) != p.body) {
            m_proxies->Detach(p);
            m_proxies->BuildShape(p);
            m_proxies->Attach(p, m_reports->reportStep());
            continue;
        }
        if (p.body) {
            if (p.transform != p.body->transform) p.body->dirty = true; // a child may have moved on its body
        } else {
            PlaceStandalone(p, false);
        }
    }
    for (auto& up : m_proxies->bodies()) {
        BodyProxy& b = *up;
        if (b.dead) continue;
        if (b.dirty) {
            m_proxies->RebuildBody(b, *m_gravity);
            continue;
        }
        std::uint32_t v = b.transform->worldVersion();
        if (v == b.syncedVersion || !b.inWorld) continue;
        b.syncedVersion = v;
        const btBroadphaseProxy* handle = b.body->getBroadphaseHandle();
        const btVector3 beforeMin = handle ? handle->m_aabbMin : btVector3(0, 0, 0);
        const btVector3 beforeMax = handle ? handle->m_aabbMax : btVector3(0, 0, 0);
        btTransform pose = PoseOf(*b.transform);
        b.body->setWorldTransform(pose);
        if (!b.body->isKinematicObject()) {
            b.body->setInterpolationWorldTransform(pose);
            b.body->activate(true);
        }
        m_world->updateSingleAabb(b.body.get());
        b.boundsFresh = true;
        if (handle)
            m_changes->ObstacleMoved(*b.body, beforeMin, beforeMax);
        else
            m_changes->ObstacleChangedAnywhere();
    }
    m_syncedChanges = Transform::changeCount();
}

void PhysicsScene::ControllerMoved(CharacterController& cc, std::uint64_t changesBefore) {
    ColliderProxy* p = cc.m_proxy;
    if (!p || p->dead) return;
    m_bodySync->ControllerMoved(*p, changesBefore);
}

void BodySync::ControllerMoved(ColliderProxy& p, std::uint64_t changesBefore) {
    PlaceStandalone(p, true);
    p.syncedVersion = p.transform->worldVersion();
    // Its own move was the only change since the scene was in step: it still is (unless children moved
    // along).
    if (changesBefore == m_syncedChanges && p.transform->childCount() == 0)
        m_syncedChanges = Transform::changeCount();
}

} // namespace engine::detail
