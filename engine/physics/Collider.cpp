/*
 * Ties a collider's life and changes to its world's physics scene, and works out its world box and
 * closest point from the described shape. The proxy pointer is the shared state: OnEnable asks the
 * scene to add the collider, while removal and change notices go out only when a proxy is held.
 * The two geometry queries ask DescribeShape afresh on each call, so they also answer for a
 * collider outside the scene; only a hull's exact closest point needs its proxy.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Mesh.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/Geometry.h"
#include "engine/physics/detail/PhysicsScene.h"

namespace engine {

using detail::PhysicsScene;
using detail::ShapeDesc;
using detail::ShapeKind;

namespace {

// Null in an inert world; callers then skip their notice to the scene.
PhysicsScene* SceneOf(const Component& c) {
    World& w = c.gameObject().world();
    return w.isInert() ? nullptr : &w.extension<PhysicsScene>();
}

} // namespace

// The proxy is tested first, so a collider that is in no scene does not reach for its object and
// world during destruction.
Collider::~Collider() {
    if (m_proxy)
        if (PhysicsScene* s = SceneOf(*this)) s->RemoveCollider(*this);
}

// Setting the value already held sends no notice to the scene.
void Collider::setIsTrigger(bool value) {
    if (dynamic_cast<CharacterController*>(this)) return;
    if (m_isTrigger == value) return;
    m_isTrigger = value;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (m_proxy)
        if (PhysicsScene* s = SceneOf(*this)) s->ColliderChanged(*this);
}

void Collider::OnEnable() {
    if (PhysicsScene* s = SceneOf(*this)) s->AddCollider(*this);
}

void Collider::OnDisable() {
    if (m_proxy)
        if (PhysicsScene* s = SceneOf(*this)) s->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    OnDisable();
}

Rigidbody* Collider::attachedRigidbody() const {
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    ShapeDesc desc;
    DescribeShape(desc);
    const Transform& t = transform();
    Vector3 scale = t.lossyScale();
    detail::ScaledShape s = detail::ScaleShape(desc, scale);
    // The center is turned by the object's rotation even for an upright capsule, whose axis alone
    // ignores it: tilting the object shifts the middle but leaves the capsule vertical.
    Vector3 origin = t.position() + t.rotation() * Vector3::Scale(scale, desc.center);
    Quaternion rot = desc.uprightCapsule ? Quaternion::identity() : t.rotation();
    switch (desc.kind) {
    case ShapeKind::Box: {
        Vector3 h = detail::FromBt(s.halfExtents);
        Vector3 ax = rot * Vector3::right(), ay = rot * Vector3::up(), az = rot * Vector3::forward();
        // Each world half extent sums the box's three half extents weighted by how far their axes
        // point that way. Half extents (2, 1, 1) turned 90 degrees about y give (1, 1, 2).
        Vector3 e{std::fabs(ax.x) * h.x + std::fabs(ay.x) * h.y + std::fabs(az.x) * h.z,
                  std::fabs(ax.y) * h.x + std::fabs(ay.y) * h.y + std::fabs(az.y) * h.z,
                  std::fabs(ax.z) * h.x + std::fabs(ay.z) * h.y + std::fabs(az.z) * h.z};
        return Bounds(origin, e * 2.0f);
    }
    case ShapeKind::Sphere:
        return Bounds(origin, Vector3::one() * (2.0f * s.radius));
    case ShapeKind::Capsule: {
        Vector3 axis;
        // The half segment reaches only to the cap centres; the radius is added on every side
        // below.
        axis[s.axis] = s.halfSegment;
        Vector3 a = origin + rot * axis, b = origin - rot * axis;
        Vector3 r = Vector3::one() * s.radius;
        return Bounds::FromMinMax(Vector3::Min(a, b) - r, Vector3::Max(a, b) + r);
    }
    case ShapeKind::Mesh: {
        if (!desc.mesh || desc.mesh->vertices.empty()) break;
        // The limits start inverted so that the first vertex replaces both.
        Vector3 mn = Vector3::one() * 1e30f, mx = Vector3::one() * -1e30f;
        for (Vector3 v : desc.mesh->vertices) {
            Vector3 w = origin + rot * Vector3::Scale(scale, v);
            mn = Vector3::Min(mn, w);
            mx = Vector3::Max(mx, w);
        }
        return Bounds::FromMinMax(mn, mx);
    }
    case ShapeKind::Hull: {
        // The hull's corners are among its points, so their box is the hull's.
        if (!desc.points || !detail::SpansVolume(*desc.points)) break;
        Vector3 mn = Vector3::one() * 1e30f, mx = Vector3::one() * -1e30f;
        for (Vector3 v : *desc.points) {
            Vector3 w = origin + rot * Vector3::Scale(scale, v);
            mn = Vector3::Min(mn, w);
            mx = Vector3::Max(mx, w);
        }
        return Bounds::FromMinMax(mn, mx);
    }
    default:
        break;
    }
    // Shapes without extent break out of the switch and end here.
    return Bounds(t.position(), Vector3::zero());
}

Vector3 Collider::ClosestPoint(Vector3 p) const {
    ShapeDesc desc;
    DescribeShape(desc);
    const Transform& t = transform();
    Vector3 scale = t.lossyScale();
    detail::ScaledShape s = detail::ScaleShape(desc, scale);
    Vector3 origin = t.position() + t.rotation() * Vector3::Scale(scale, desc.center);
    Quaternion rot = desc.uprightCapsule ? Quaternion::identity() : t.rotation();
    switch (desc.kind) {
    case ShapeKind::Box: {
        Vector3 h = detail::FromBt(s.halfExtents);
        Vector3 l = Quaternion::Inverse(rot) * (p - origin);
        // Clamping in the box's own frame leaves an inside point as it was. With half extents (1,
        // 1, 1), local (3, 0.5, 0) becomes (1, 0.5, 0).
        return origin + rot * Vector3::Max(-h, Vector3::Min(h, l));
    }
    case ShapeKind::Sphere: {
        Vector3 d = p - origin;
        // A point at the centre takes the first branch, so no zero vector is normalized.
        return d.sqrMagnitude() <= s.radius * s.radius ? p : origin + d.normalized() * s.radius;
    }
    case ShapeKind::Capsule: {
        Vector3 axis;
        axis[s.axis] = s.halfSegment;
        // The nearest point on the axis reduces the capsule to the sphere case.
        Vector3 c = detail::ClosestOnSegment(p, origin + rot * axis, origin - rot * axis);
        Vector3 d = p - c;
        return d.sqrMagnitude() <= s.radius * s.radius ? p : c + d.normalized() * s.radius;
    }
    // The query point is moved and turned into the hull's frame but not divided by the scale, so
    // the built hull must hold scaled points.
    case ShapeKind::Hull:
        // The hull as the physics scene built it; one not built (disabled, or no volume) answers with its
        // box.
        if (m_proxy && m_proxy->hull)
            return origin +
                   rot * detail::HullClosestPoint(*m_proxy->hull, Quaternion::Inverse(rot) * (p - origin));
        return bounds().ClosestPoint(p);
    default:
        return bounds().ClosestPoint(p);
    }
}

} // namespace engine
