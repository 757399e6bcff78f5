#pragma once
// A body the physics step moves: crates that fall and get pushed, floating props in water, kinematic movers.
// The colliders on its object and its children (those without a Rigidbody of their own) form its shape; each
// physics step writes the body's pose back to its transform. Scene files author it as
// {"type": "Rigidbody", "mass": 1, "isKinematic": false, "useGravity": true}.
//
// A disabled Rigidbody, or a kinematic one, is not simulated: it follows its transform and pushes dynamic
// bodies it moves into.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace engine {

namespace detail {
class PhysicsScene;
class Proxies;
struct BodyProxy;
template <class T> struct PhysicsAuthoring;
} // namespace detail

// How AddForce treats its argument.
enum class ForceMode {
    Force,          // mass x distance / s^2, applied over the next physics step
    Acceleration,   // distance / s^2, applied over the next physics step whatever the mass
    Impulse,        // mass x distance / s, applied at once
    VelocityChange, // distance / s, applied at once whatever the mass
};

class Rigidbody : public Behaviour {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    // Kilograms (any consistent unit); at least 1e-7.
    float mass() const { return m_mass; }
    void setMass(float m);
    // World-space linear velocity in units per second. Setting it wakes a sleeping body.
    Vector3 velocity() const;
    void setVelocity(Vector3 v);
    // World-space angular velocity in radians per second.
    Vector3 angularVelocity() const;
    void setAngularVelocity(Vector3 w);
    // World pose of the body. Setting it teleports the body (and its transform) at once.
    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);

    // A kinematic body is moved only by code (MovePosition, its transform) and is not affected by forces.
    bool isKinematic() const { return m_isKinematic; }
    void setIsKinematic(bool value);
    // Gravity is (0, -9.81, 0) for every body that uses it.
    bool useGravity() const { return m_useGravity; }
    void setUseGravity(bool value);
    // Linear damping per second (0 = none) and angular damping per second.
    float drag() const { return m_drag; }
    void setDrag(float d);
    float angularDrag() const { return m_angularDrag; }
    void setAngularDrag(float d);
    // Keeps the body upright: forces and contacts never turn it.
    bool freezeRotation() const { return m_freezeRotation; }
    void setFreezeRotation(bool value);

    // Moves the body to p in the next physics step: a kinematic body travels there during the step (pushing
    // what it meets); a dynamic one is placed there exactly at the end of the step, keeping the velocity the
    // step gave it.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);
    // A continuous force by default: f / mass x the physics step is added to the velocity in the next step.
    // Forces add up until that step and are then cleared.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class detail::PhysicsScene;
    friend class detail::Proxies;
    template <class T> friend struct detail::PhysicsAuthoring;
    float m_mass = 1.0f;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    bool m_isKinematic = false;
    bool m_useGravity = true;
    bool m_freezeRotation = false;
    Vector3 m_velocity; // kept while the body is not in the physics scene
    Vector3 m_angularVelocity;
    detail::BodyProxy* m_proxy = nullptr; // owned by the physics scene while the body takes part
};

} // namespace engine
