#pragma once
// The base of every character that moves by itself (the player, the enemies). It owns a capsule character
// controller and a velocity; each frame it steps its state machine, moves the capsule by velocity x frame
// time, probes the ground and the ceiling below and above the moved capsule, then runs an overridable hook.
// It holds no tuning values: the concrete entity's wrappers pass every speed and rate into the verbs below.
//
// T is the concrete entity class, so that its state machine and states receive it with all its own verbs.
#include <algorithm>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "framework/core/EntityStateManager.h"
#include "framework/core/Tags.h"

namespace ORVANTE::Kestmoor {

namespace EntityMotion {

// Every layer except 2, the ignore-raycast layer: what all of an entity's probes and casts look at.
constexpr int k_defaultLayers = -5;
// The ground probe's sphere reaches this far past the end of the capsule, so an entity standing on a slope
// or walking down a small step still counts as grounded.
constexpr float k_groundProbeReach = 0.1f;
// A controller the entity adds to itself keeps only a thin skin and moves however short the motion.
constexpr float k_addedControllerSkinWidth = 0.005f;
constexpr float k_addedControllerMinMoveDistance = 0.0f;

// The lateral velocity after one Accelerate: the speed along 'direction' grows by acceleration x dt and is
// clamped to +-topSpeed; the part across it dies off at turningDrag x dt.
engine::Vector3 Accelerate(engine::Vector3 lateral, engine::Vector3 direction, float turningDrag,
                           float acceleration, float topSpeed, float dt);
// A turn from 'current' toward 'target' by at most 'step' degrees, the shorter way, landing exactly on the
// target when it is within the step.
engine::Quaternion TurnToward(engine::Quaternion current, engine::Quaternion target, float step);

} // namespace EntityMotion

template <class T> class Entity : public engine::Behaviour {
public:
    using RaycastHit = engine::RaycastHit;
    using QueryTriggerInteraction = engine::QueryTriggerInteraction;
    using Vector3 = engine::Vector3;

    engine::GameEvent OnGroundEnter; // the entity landed
    engine::GameEvent OnGroundExit;  // the entity left the ground

    // The state machine on the same object, found at creation.
    EntityStateManager<T>* states() const { return m_states.get(); }
    // The capsule that is moved and probed, found or added at creation.
    engine::CharacterController* controller() const { return m_controller.get(); }

    Vector3 velocity; // world space, units per second

    // Game time (seconds) at which the entity last left the ground; landing keeps it.
    float lastGroundTime() const { return m_lastGroundTime; }
    bool isGrounded() const { return m_isGrounded; }
    // The controller's height at creation; the crouching states restore it.
    float originalHeight() const { return m_originalHeight; }
    // The height last asked of ResizeCollider (the controller's own until then). The capsule lags behind it
    // while a taller one would not fit.
    float wantedHeight() const { return m_wantedHeight; }
    // Kept lower than it wants to be by something above it (standing up under a low bar): the capsule stays
    // at its height until there is room. Presentation shows the crouch pose while this holds, whatever the
    // state, since the capsule is as low as a crouch.
    bool isForcedLow() const { return m_heldLow && height() < m_wantedHeight; }

    Vector3 lateralVelocity() const { return {velocity.x, 0.0f, velocity.z}; }
    // Sets x and z; the value's y is ignored and velocity.y stays.
    void setLateralVelocity(Vector3 v) {
        velocity.x = v.x;
        velocity.z = v.z;
    }
    Vector3 verticalVelocity() const { return {0.0f, velocity.y, 0.0f}; }
    // Sets y from the value's y; x and z stay.
    void setVerticalVelocity(Vector3 v) { velocity.y = v.y; }

    float height() const { return m_controller->height; }
    float radius() const { return m_controller->radius; }
    // The capsule's middle as an offset from the object's origin.
    Vector3 center() const { return m_controller->center; }
    // The point on the capsule's axis at step-offset height above its bottom: contacts below it are ground
    // that can be stood or stepped on, contacts at or above it are ledges.
    Vector3 stepPosition() const {
        return transform().position() + center() -
               transform().up() * (height() * 0.5f - m_controller->stepOffset);
    }

protected:
    virtual void InitializeController() {
        engine::CharacterController* c = GetComponent<engine::CharacterController>();
        if (!c) {
            c = &gameObject().template AddComponent<engine::CharacterController>();
            c->skinWidth = EntityMotion::k_addedControllerSkinWidth;
            c->minMoveDistance = EntityMotion::k_addedControllerMinMoveDistance;
        }
        m_controller = c;
        m_originalHeight = c->height;
        m_wantedHeight = c->height;
    }
    virtual void InitializeStateManager() { m_states = GetComponent<EntityStateManager<T>>(); }

public:
    // Sets the capsule's height and moves its center by half the change, so an upright capsule keeps its
    // bottom where it was. A taller capsule that would not fit where it stands (under a low bar) is not
    // grown: the entity stays at its height, and the ceiling handling grows it as soon as there is room.
    virtual void ResizeCollider(float newHeight) {
        m_wantedHeight = newHeight;
        m_heldLow = newHeight > height() && !FitsAt(newHeight);
        if (!m_heldLow) SetHeight(newHeight);
    }

    // Sweeps the controller's capsule along 'direction' for 'distance'.
    virtual bool
    CapsuleCast(Vector3 direction, float distance, int layer = EntityMotion::k_defaultLayers,
                QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::Ignore) {
        RaycastHit hit;
        return CapsuleCast(direction, distance, hit, layer, queryTriggerInteraction);
    }
    virtual bool
    CapsuleCast(Vector3 direction, float distance, RaycastHit& hit, int layer = EntityMotion::k_defaultLayers,
                QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::Ignore) {
        Vector3 origin = transform().position() + center();
        Vector3 offset = transform().up() * (height() * 0.5f - radius());
        return engine::Physics::CapsuleCast(origin + offset, origin - offset, radius(), direction, hit,
                                            distance, layer, queryTriggerInteraction);
    }

    // Only the world y is compared, strictly.
    virtual bool IsPointUnderStep(Vector3 point) { return point.y < stepPosition().y; }

protected:
    virtual void HandleStates() {
        if (EntityStateManager<T>* s = m_states.get()) s->Step();
    }
    // The move's result is not used: the velocity is not corrected by what the capsule ran into.
    virtual void HandleController() { m_controller->Move(velocity * engine::Time::deltaTime()); }

    virtual void HandleGround() {
        engine::Transform& t = transform();
        Vector3 origin = t.position() + center();
        Vector3 down = -t.up();
        RaycastHit hit;
        if (engine::Physics::SphereCast(origin, radius(), down, hit, ProbeLength(),
                                        EntityMotion::k_defaultLayers, QueryTriggerInteraction::Ignore)) {
            // A rising entity never lands, whatever it touches.
            if (!m_isGrounded && EvaluateLanding(hit) && velocity.y <= 0.0f) {
                m_isGrounded = true;
                OnGroundEnter.Invoke();
            }
            if (!m_isGrounded) return;
            if (!IsPointUnderStep(hit.point)) {
                HandleHighLedge(hit);
                return;
            }
            engine::Collider* ground = hit.collider.get();
            if (ground && ground->CompareTag(Tags::Platform))
                t.SetParent(&ground->transform());
            else
                t.SetParent(nullptr);

            RaycastHit slope;
            if (!engine::Physics::Raycast(origin, down, slope, height(), EntityMotion::k_defaultLayers,
                                          QueryTriggerInteraction::Ignore))
                return;
            // Vector3::Angle treats a degenerate normal (|n| |up| below 1e-15) as flat ground.
            if (Vector3::Angle(slope.normal, Vector3::up()) >= m_controller->slopeLimit)
                HandleSlopeLimit(slope);
        } else if (m_isGrounded) {
            m_isGrounded = false;
            t.SetParent(nullptr);
            m_lastGroundTime = engine::Time::time();
            // The downward speed that snapping left in the velocity goes; a jump's upward speed stays.
            velocity.y = std::max(velocity.y, 0.0f);
            OnGroundExit.Invoke();
        }
    }

    // Grows a capsule kept low back to the height it wants once that fits, then probes above it.
    virtual void HandleCeiling() {
        if (m_heldLow && (!isForcedLow() || FitsAt(m_wantedHeight))) {
            m_heldLow = false;
            if (height() < m_wantedHeight) SetHeight(m_wantedHeight);
        }
        engine::Transform& t = transform();
        RaycastHit hit;
        if (!engine::Physics::SphereCast(t.position() + center(), radius(), t.up(), hit, ProbeLength(),
                                         EntityMotion::k_defaultLayers, QueryTriggerInteraction::Ignore))
            return;
        if (velocity.y > 0.0f) setVerticalVelocity(Vector3::zero());
        HandleCeilingCollision(hit);
    }

    // Whether an airborne entity whose probe touched 'hit' may land on it.
    virtual bool EvaluateLanding(const RaycastHit& hit) {
        (void)hit;
        return true;
    }
    // The ground under a grounded entity is at least as steep as the slope limit ('hit' is the slope ray's).
    virtual void HandleSlopeLimit(const RaycastHit& hit) { (void)hit; }
    // The probe's contact lies at or above the step height ('hit' is the probe sphere's).
    virtual void HandleHighLedge(const RaycastHit& hit) { (void)hit; }
    virtual void HandleCeilingCollision(const RaycastHit& hit) { (void)hit; }
    // Last in the frame, after the ground and ceiling probes.
    virtual void OnUpdate() {}

public:
    // Steers the lateral velocity toward 'direction' (a unit vector on the ground plane); a zero direction
    // changes nothing. A speed above topSpeed along it is cut to topSpeed in this one call.
    virtual void Accelerate(Vector3 direction, float turningDrag, float acceleration, float topSpeed) {
        if (!(direction.sqrMagnitude() > 0.0f)) return;
        setLateralVelocity(EntityMotion::Accelerate(lateralVelocity(), direction, turningDrag, acceleration,
                                                    topSpeed, engine::Time::deltaTime()));
    }
    // Slows the lateral velocity toward zero by deceleration x frame time, landing exactly on zero.
    virtual void Decelerate(float deceleration) {
        setLateralVelocity(Vector3::MoveTowards(lateralVelocity(), Vector3::zero(),
                                                deceleration * engine::Time::deltaTime()));
    }
    // Pulls velocity.y down while airborne.
    virtual void Gravity(float gravity) {
        if (!m_isGrounded) velocity.y -= gravity * engine::Time::deltaTime();
    }
    // Presses a grounded entity that is not rising onto the ground: velocity.y = -force.
    virtual void SnapToGround(float force) {
        if (m_isGrounded && velocity.y <= 0.0f) velocity.y = -force;
    }
    // Faces 'direction' at once; a zero direction changes nothing.
    virtual void FaceDirection(Vector3 direction) {
        if (direction.sqrMagnitude() > 0.0f)
            transform().setRotation(engine::Quaternion::LookRotation(direction));
    }
    // Turns toward 'direction' by at most degreesPerSecond x frame time, never past it.
    virtual void FaceDirection(Vector3 direction, float degreesPerSecond) {
        if (!(direction.sqrMagnitude() > 0.0f)) return;
        engine::Transform& t = transform();
        t.setRotation(EntityMotion::TurnToward(t.rotation(), engine::Quaternion::LookRotation(direction),
                                               degreesPerSecond * engine::Time::deltaTime()));
    }

    // Adds the authored events to a concrete entity's registration.
    template <class Builder> static void Authored(Builder& b) {
        b.Field("OnGroundEnter", &Entity::OnGroundEnter).Field("OnGroundExit", &Entity::OnGroundExit);
    }

protected:
    // The creation step: the controller first, so the state machine and subclasses can rely on it.
    void Awake() override {
        InitializeController();
        InitializeStateManager();
    }
    // The frame order of every character. A disabled (or missing) controller freezes the entity entirely.
    void Update() override {
        engine::CharacterController* c = m_controller.get();
        if (!c || !c->enabled()) return;
        HandleStates();
        HandleController();
        HandleGround();
        HandleCeiling();
        OnUpdate();
    }

private:
    // From the capsule's middle to k_groundProbeReach past its end, less the probe sphere's radius.
    float ProbeLength() const { return height() * 0.5f - radius() + EntityMotion::k_groundProbeReach; }
    // The center that keeps the capsule's bottom in place at 'newHeight'.
    Vector3 CenterFor(float newHeight) const {
        return center() + Vector3::up() * ((newHeight - height()) * 0.5f);
    }
    bool FitsAt(float newHeight) const { return m_controller->Fits(newHeight, CenterFor(newHeight)); }
    void SetHeight(float newHeight) {
        engine::CharacterController& c = *m_controller;
        c.center = CenterFor(newHeight);
        c.height = newHeight;
    }

    engine::Ref<EntityStateManager<T>> m_states;
    engine::Ref<engine::CharacterController> m_controller;
    float m_lastGroundTime = 0.0f;
    bool m_isGrounded = true; // a new entity counts as standing until its first probe
    float m_originalHeight = 0.0f;
    float m_wantedHeight = 0.0f;
    bool m_heldLow = false; // ResizeCollider could not grow the capsule yet
};

} // namespace ORVANTE::Kestmoor
