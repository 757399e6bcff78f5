#pragma once
// The base of every shape that takes part in physics: solid colliders that casts hit and bodies rest on, and
// trigger volumes that report what enters, stays in and leaves them. A collider joins its world's physics
// scene when it is enabled on an active object and leaves it when disabled or destroyed; level objects,
// probes and the character framework read its flags and world-space box.
#include "engine/math/Bounds.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class Rigidbody;

namespace detail {
class PhysicsScene;
class Proxies;
struct ColliderProxy;
struct ShapeDesc;
template <class T> struct PhysicsAuthoring;
} // namespace detail

class Collider : public Behaviour {
public:
    ~Collider() override;

    // A trigger collides with nothing: it only reports overlaps (OnTriggerEnter/Stay/Exit) after each
    // physics step, to the enabled behaviours on its own object and on the other collider's object. Two
    // colliders where one's object is the other's or below it are never a pair (a character's own sensors).
    // Casts see triggers according to their trigger setting.
    bool isTrigger() const { return m_isTrigger; }
    void setIsTrigger(bool value);

    // The exact world-space box of the shape as the physics scene holds it now (no collision margin), after
    // the transform's position, rotation and scale. An empty box at the object's position while the shape
    // has no extent (a mesh collider without a mesh, a hull whose points hold no volume).
    Bounds bounds() const;

    // The rigid body that moves this collider: the Rigidbody on its object or the nearest ancestor, or null
    // for a static collider.
    Rigidbody* attachedRigidbody() const;

    // The point of the collider closest to 'position' (the position itself when it is inside). Meshes
    // answer with the closest point of their box.
    Vector3 ClosestPoint(Vector3 position) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider() = default;
    Collider(const Collider& other) : Behaviour(other), m_isTrigger(other.m_isTrigger) {}

    // The shape in the collider's local frame, before the transform's scale; filled by each kind.
    virtual void DescribeShape(detail::ShapeDesc& out) const = 0;
    // Tells the physics scene that the shape's parameters changed (a setter was called).
    void ShapeChanged();

    bool m_isTrigger = false;

private:
    friend class detail::PhysicsScene;
    friend class detail::Proxies;
    template <class T> friend struct detail::PhysicsAuthoring;
    detail::ColliderProxy* m_proxy = nullptr; // owned by the physics scene while the collider takes part
};

} // namespace engine
