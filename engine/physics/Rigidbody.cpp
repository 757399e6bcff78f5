/*
 * Keeps a body's settings and last stored velocities in the component, and reaches its Bullet body
 * through m_proxy. OnEnable adds the body to the physics scene or refreshes it, and OnDisable
 * refreshes or removes it. Property setters store the new value before calling BodyChanged, which
 * receives only the component. Velocities are read from Bullet while the body is in the world and
 * from the stored fields otherwise. Move targets and continuous forces are left in the proxy,
 * while impulses change the velocity directly.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/data/Registry.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/detail/PhysicsScene.h"

namespace engine {

using detail::PhysicsScene;

// The friend declaration in the class lets this specialization bind private fields; the strings
// are the keys scene files use.
template <> struct detail::PhysicsAuthoring<Rigidbody> {
    static bool Register() {
        engine::Register<Rigidbody>("Rigidbody")
            .Field("mass", &Rigidbody::m_mass)
            .Field("drag", &Rigidbody::m_drag)
            .Field("angularDrag", &Rigidbody::m_angularDrag)
            .Field("isKinematic", &Rigidbody::m_isKinematic)
            .Field("useGravity", &Rigidbody::m_useGravity)
            .Field("freezeRotation", &Rigidbody::m_freezeRotation);
        return true;
    }
};
void detail::RegisterRigidbody() {
    detail::PhysicsAuthoring<Rigidbody>::Register();
}

namespace {

// Null for an inert world, so every caller must be ready to do without a physics scene.
PhysicsScene* SceneOf(const Component& c) {
    World& w = c.gameObject().world();
    return w.isInert() ? nullptr : &w.extension<PhysicsScene>();
}

// The Bullet body when it is in the world, else null.
btRigidBody* Live(detail::BodyProxy* p) {
    // A proxy can exist while its body is outside the world, so testing m_proxy alone is not
    // enough.
    return p && p->inWorld ? p->body.get() : nullptr;
}

} // namespace

// The velocities and m_proxy are left at their defaults: a copy starts at rest and must get its
// own body, since sharing the proxy would let two components remove the same one.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Behaviour(other), m_mass(other.m_mass), m_drag(other.m_drag), m_angularDrag(other.m_angularDrag),
      m_isKinematic(other.m_isKinematic), m_useGravity(other.m_useGravity),
      m_freezeRotation(other.m_freezeRotation) {}

Rigidbody::~Rigidbody() {
    if (m_proxy)
        if (PhysicsScene* s = SceneOf(*this)) s->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    PhysicsScene* s = SceneOf(*this);
    if (!s) return;
    // A proxy is still here after a disable on an active object; refreshing it avoids adding a
    // second body.
    if (m_proxy)
        s->BodyChanged(*this);
    else
        s->AddBody(*this);
    if (btRigidBody* b = Live(m_proxy)) {
        b->setLinearVelocity(detail::ToBt(m_velocity));
        b->setAngularVelocity(detail::ToBt(m_angularVelocity));
    }
}

void Rigidbody::OnDisable() {
    PhysicsScene* s = SceneOf(*this);
    if (!s || !m_proxy) return;
    // Disabled on an active object it stays as a kinematic body; on an inactive object it leaves.
    if (gameObject().activeInHierarchy() && !gameObject().isDestroying()) {
        s->BodyChanged(*this);
        return;
    }
    // Both velocities must be read before RemoveBody, while the Bullet body is still there to ask;
    // OnEnable puts them back.
    m_velocity = velocity();
    m_angularVelocity = angularVelocity();
    s->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
    if (m_proxy)
        if (PhysicsScene* s = SceneOf(*this)) s->RemoveBody(*this);
}

void Rigidbody::setMass(float m) {
    // setMass(0) stores 1e-7, so the division for an impulse in AddForce stays finite.
    m_mass = std::max(m, 1e-7f);
    if (PhysicsScene* s = m_proxy ? SceneOf(*this) : nullptr) s->BodyChanged(*this);
}

Vector3 Rigidbody::velocity() const {
    if (btRigidBody* b = Live(m_proxy)) return detail::FromBt(b->getLinearVelocity());
    return m_velocity;
}

void Rigidbody::setVelocity(Vector3 v) {
    m_velocity = v;
    if (btRigidBody* b = Live(m_proxy)) {
        // A kinematic body is neither woken nor given the velocity; the value stays in m_velocity
        // only.
        if (b->isKinematicObject()) return;
        b->activate(true);
        b->setLinearVelocity(detail::ToBt(v));
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = Live(m_proxy)) return detail::FromBt(b->getAngularVelocity());
    return m_angularVelocity;
}

void Rigidbody::setAngularVelocity(Vector3 w) {
    m_angularVelocity = w;
    if (btRigidBody* b = Live(m_proxy)) {
        if (b->isKinematicObject()) return;
        b->activate(true);
        b->setAngularVelocity(detail::ToBt(w));
    }
}

Vector3 Rigidbody::position() const {
    return transform().position();
}
void Rigidbody::setPosition(Vector3 p) {
    transform().setPosition(p);
}
Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}
void Rigidbody::setRotation(Quaternion q) {
    transform().setRotation(q);
}

void Rigidbody::setIsKinematic(bool value) {
    if (m_isKinematic == value) return;
    m_isKinematic = value;
    if (PhysicsScene* s = m_proxy ? SceneOf(*this) : nullptr) s->BodyChanged(*this);
}

void Rigidbody::setUseGravity(bool value) {
    if (m_useGravity == value) return;
    m_useGravity = value;
    if (PhysicsScene* s = m_proxy ? SceneOf(*this) : nullptr) s->BodyChanged(*this);
}

void Rigidbody::setDrag(float d) {
    m_drag = std::max(0.0f, d);
    if (PhysicsScene* s = m_proxy ? SceneOf(*this) : nullptr) s->BodyChanged(*this);
}

void Rigidbody::setAngularDrag(float d) {
    m_angularDrag = std::max(0.0f, d);
    if (PhysicsScene* s = m_proxy ? SceneOf(*this) : nullptr) s->BodyChanged(*this);
}

void Rigidbody::setFreezeRotation(bool value) {
    if (m_freezeRotation == value) return;
    m_freezeRotation = value;
    if (PhysicsScene* s = m_proxy ? SceneOf(*this) : nullptr) s->BodyChanged(*this);
}

void Rigidbody::MovePosition(Vector3 p) {
    // Without a proxy there is nowhere to leave a target for the step, so the transform moves at
    // once.
    if (!m_proxy) {
        transform().setPosition(p);
        return;
    }
    // Targets do not add up: a second call before the step replaces the first.
    m_proxy->hasMoveTarget = true;
    m_proxy->moveTarget = p;
}

void Rigidbody::MoveRotation(Quaternion q) {
    if (!m_proxy) {
        transform().setRotation(q);
        return;
    }
    m_proxy->hasRotationTarget = true;
    m_proxy->rotationTarget = q.normalized();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    // Such calls are dropped, not saved until the body can take forces.
    if (!m_proxy || m_isKinematic || !enabled()) return;
    switch (mode) {
    case ForceMode::Force:
        m_proxy->force += force;
        break;
    case ForceMode::Acceleration:
        m_proxy->acceleration += force;
        break;
    case ForceMode::Impulse:
        // An impulse of 10 on a mass of 2 adds 5 units per second; starting from the current
        // velocity lets several impulses add up.
        setVelocity(velocity() + force / m_mass);
        break;
    case ForceMode::VelocityChange:
        setVelocity(velocity() + force);
        break;
    }
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = Live(m_proxy);
    // A kinematic body, or one outside the world, never counts as sleeping.
    return b && !b->isKinematicObject() && !b->isActive();
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = Live(m_proxy)) b->activate(true);
}

} // namespace engine
