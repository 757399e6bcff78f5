// The fixed step: forces and kinematic targets into Bullet, one step of the world, the bodies' new poses
// back into their transforms, the controllers that came near a body, then the trigger reports.
#include <algorithm>

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsScene.h"
#include "engine/scene/Time.h"

namespace engine::detail {

namespace {

// A controller whose contact with a body came this close in a step checks itself for overlap at its next
// move.
constexpr float k_controllerNearBody = 0.02f;

} // namespace

bool PhysicsScene::TakeControllerOverlapFlag(const ColliderProxy* p) {
    auto it = std::find(m_controllerOverlaps.begin(), m_controllerOverlaps.end(), p);
    if (it == m_controllerOverlaps.end()) return false;
    m_controllerOverlaps.erase(it);
    return true;
}

// ---- the step ----

void PhysicsScene::FixedStep() {
    Sync();
    btVector3 g = ToBt(Physics::gravity);
    if (g != m_gravity) {
        m_gravity = g;
        m_world->setGravity(g);
        for (auto& b : m_proxies->bodies())
            if (b->inWorld && b->rigidbody && b->rigidbody->useGravity()) b->body->setGravity(g);
    }
    const float dt = Time::fixedDeltaTime();
    for (auto& up : m_proxies->bodies()) {
        BodyProxy& b = *up;
        if (b.dead || !b.inWorld) continue;
        btRigidBody& body = *b.body;
        if (body.isKinematicObject()) {
            if (b.hasMoveTarget || b.hasRotationTarget) {
                const btBroadphaseProxy* handle = body.getBroadphaseHandle();
                const btVector3 beforeMin = handle ? handle->m_aabbMin : btVector3(0, 0, 0);
                const btVector3 beforeMax = handle ? handle->m_aabbMax : btVector3(0, 0, 0);
                btTransform t = body.getWorldTransform();
                if (b.hasMoveTarget) t.setOrigin(ToBt(b.moveTarget));
                if (b.hasRotationTarget) t.setRotation(ToBt(b.rotationTarget));
                body.setWorldTransform(t);
                m_world->updateSingleAabb(&body);
                b.boundsFresh = true;
                if (handle)
                    m_changes.ObstacleMoved(body, beforeMin, beforeMax);
                else
                    m_changes.ObstacleChangedAnywhere();
            }
        } else {
            btVector3 f = ToBt(b.force + b.acceleration * b.rigidbody->mass());
            if (!f.isZero()) {
                body.activate(true);
                body.applyCentralForce(f);
            }
        }
        b.force = Vector3::zero();
        b.acceleration = Vector3::zero();
    }
    m_world->stepSimulation(dt, 0, dt);
    m_bodySync->WriteBackBodies();

    m_controllerOverlaps.clear();
    int manifolds = m_dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = m_dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* objs[2] = {m->getBody0(), m->getBody1()};
        for (const btCollisionObject* o : objs) {
            if (o->getUserIndex() != 1) continue;
            auto* p = static_cast<ColliderProxy*>(o->getUserPointer());
            if (!p || !p->isController) continue;
            for (int k = 0; k < m->getNumContacts(); ++k)
                if (m->getContactPoint(k).getDistance() < k_controllerNearBody) {
                    if (std::find(m_controllerOverlaps.begin(), m_controllerOverlaps.end(), p) ==
                        m_controllerOverlaps.end())
                        m_controllerOverlaps.push_back(p);
                    break;
                }
        }
    }
    m_triggerReports.Report(*this, m_proxies->triggers(), m_proxies->colliders());
    FreeDead();
}

void BodySync::WriteBackBodies() {
    bool inStep = m_syncedChanges == Transform::changeCount();
    bool anyDynamicMoved = false;
    for (auto& up : m_proxies->bodies()) {
        BodyProxy& b = *up;
        if (b.dead || !b.inWorld) continue;
        btRigidBody& body = *b.body;
        bool moved = false;
        if (body.isKinematicObject()) {
            moved = b.hasMoveTarget || b.hasRotationTarget;
        } else {
            if (b.hasMoveTarget || b.hasRotationTarget) {
                // A dynamic body lands exactly where it was sent, keeping the velocity the step gave it.
                const btBroadphaseProxy* handle = body.getBroadphaseHandle();
                const btVector3 beforeMin = handle ? handle->m_aabbMin : btVector3(0, 0, 0);
                const btVector3 beforeMax = handle ? handle->m_aabbMax : btVector3(0, 0, 0);
                btTransform t = body.getWorldTransform();
                if (b.hasMoveTarget) t.setOrigin(ToBt(b.moveTarget));
                if (b.hasRotationTarget) t.setRotation(ToBt(b.rotationTarget));
                body.setWorldTransform(t);
                body.setInterpolationWorldTransform(t);
                m_world->updateSingleAabb(&body);
                if (handle)
                    m_changes->ObstacleMoved(body, beforeMin, beforeMax);
                else
                    m_changes->ObstacleChangedAnywhere();
                moved = true;
            } else {
                moved = body.isActive();
            }
        }
        b.hasMoveTarget = false;
        b.hasRotationTarget = false;
        if (!moved) continue;
        if (!body.isKinematicObject()) anyDynamicMoved = true;
        const btTransform& t = body.getWorldTransform();
        b.transform->SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()).normalized());
        b.syncedVersion = b.transform->worldVersion();
        for (ColliderProxy* p : b.colliders)
            p->syncedVersion = p->transform->worldVersion();
        // Children that are not part of the body (a trigger on a crate) must follow at the next sync.
        if (b.transform->childCount() > 0) inStep = false;
    }
    if (inStep) m_syncedChanges = Transform::changeCount();
    // A body the simulation moved may now be where a controller's sweep goes (kinematic ones are logged as
    // obstacles where they move).
    if (anyDynamicMoved) m_changes->MovedAnywhere();
}

} // namespace engine::detail
