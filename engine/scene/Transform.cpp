/*
 * Stores each transform's local pose and works out its world matrix, rotation and inverse only
 * when they are read. Local changes end in Changed, which marks the whole subtree stale;
 * world-space setters first convert into the parent's space and then do the same. Parent and child
 * links are plain pointers held on both sides, so SetParent, DetachFromParent and the destructor
 * have to keep the two in step.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/Debug.h"
#include "engine/scene/World.h"

namespace engine {

Transform::~Transform() {
    // The world unlinks a whole doomed hierarchy before deleting it; a transform dying alone (a template torn
    // down in any order) must not leave dangling links behind.
    DetachFromParent();
    for (Transform* c : m_children)
        c->m_parent = nullptr;
}

// Visits descendants even when they are already stale, as each one's version has to rise. Moving a
// parent with three childless children adds 4 to s_changeCount.
void Transform::Changed() {
    m_dirty = true;
    m_inverseDirty = true;
    ++m_worldVersion;
    ++s_changeCount;
    for (Transform* c : m_children)
        c->Changed();
}

void Transform::setLocalPosition(Vector3 p) {
    m_localPosition = p;
    Changed();
}
void Transform::setLocalRotation(Quaternion q) {
    m_localRotation = q.normalized();
    Changed();
}
void Transform::setLocalScale(Vector3 s) {
    m_localScale = s;
    Changed();
}
void Transform::SetLocalPose(Vector3 p, Quaternion q, Vector3 s) {
    m_localPosition = p;
    m_localRotation = q.normalized();
    m_localScale = s;
    Changed();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (m_dirty) {
        Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
        if (m_parent) {
            // The recursion refreshes stale ancestors first. Parent times local applies the local
            // pose before the parent's.
            m_world = m_parent->localToWorldMatrix() * local;
            m_worldRotation = (m_parent->rotation() * m_localRotation).normalized();
        } else {
            m_world = local;
            m_worldRotation = m_localRotation;
        }
        m_dirty = false;
    }
    return m_world;
}

Vector3 Transform::position() const {
    const Matrix4x4& m = localToWorldMatrix();
    return {m(0, 3), m(1, 3), m(2, 3)};
}

Quaternion Transform::rotation() const {
    // Called for its side effect: it brings m_worldRotation up to date.
    localToWorldMatrix();
    return m_worldRotation;
}

Vector3 Transform::lossyScale() const {
    return m_parent ? Vector3::Scale(m_parent->lossyScale(), m_localScale) : m_localScale;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    const Matrix4x4& world = localToWorldMatrix();
    // Needs its own flag, since localToWorldMatrix has already cleared m_dirty and that flag can
    // no longer tell that the inverse is old.
    if (m_inverseDirty) {
        m_worldInverse = world.inverse();
        m_inverseDirty = false;
    }
    return m_worldInverse;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    return worldToLocalMatrix().MultiplyPoint3x4(p);
}

void Transform::setPosition(Vector3 p) {
    // Under an unrotated, unscaled parent at (10, 0, 0), world (12, 0, 0) is stored as (2, 0, 0).
    setLocalPosition(m_parent ? m_parent->InverseTransformPoint(p) : p);
}

void Transform::setRotation(Quaternion q) {
    // World rotation is parent times local, so the parent's inverse on the left leaves the local
    // part.
    setLocalRotation(m_parent ? Quaternion::Inverse(m_parent->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(p) : p;
    m_localRotation = (m_parent ? Quaternion::Inverse(m_parent->rotation()) * q : q).normalized();
    Changed();
}

void Transform::Rotate(Vector3 eulers, Space space) {
    Quaternion r = Quaternion::Euler(eulers);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(m_localRotation * r);
    else
        setRotation(r * rotation());
}

void Transform::Translate(Vector3 delta, Space space) {
    // TransformDirection only rotates, so the distance is in world units whatever the scale.
    setPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 d = worldPoint - position();
    if (d.sqrMagnitude() > 0.0f) setRotation(Quaternion::LookRotation(d, worldUp));
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= int(m_children.size())) return nullptr;
    return m_children[std::size_t(index)];
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->m_parent)
        t = t->m_parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &other) return true;
    return false;
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : m_children)
        if (c->gameObject().name == name) return c;
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!m_parent) return 0;
    for (std::size_t i = 0; i < m_parent->m_children.size(); ++i)
        if (m_parent->m_children[i] == this) return int(i);
    return 0;
}

void Transform::DetachFromParent() {
    if (!m_parent) return;
    std::erase(m_parent->m_children, this);
    m_parent = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == m_parent) return;
    // IsChildOf counts the transform itself. A loop in the parent chain would keep root and
    // Changed from ever ending.
    if (newParent && newParent->IsChildOf(*this)) {
        Debug::LogError("SetParent: '" + gameObject().name +
                        "' cannot become a child of itself or of its own child");
        return;
    }
    if (newParent && &newParent->gameObject().world() != &gameObject().world()) {
        Debug::LogError("SetParent: '" + gameObject().name + "' and its new parent live in different worlds");
        return;
    }
    // Read before detaching, because lossyScale and a stale pose are worked out through the old
    // parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    DetachFromParent();
    if (newParent) {
        m_parent = newParent;
        newParent->m_children.push_back(this);
    }
    if (worldPositionStays) {
        m_localPosition = m_parent ? m_parent->InverseTransformPoint(worldPos) : worldPos;
        m_localRotation =
            (m_parent ? Quaternion::Inverse(m_parent->rotation()) * worldRot : worldRot).normalized();
        Vector3 ps = m_parent ? m_parent->lossyScale() : Vector3::one();
        // World scale 6 under parent scale 2 gives 3; under 0 it stays 6, avoiding a division by
        // zero.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        m_localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    // Needed even when the local values are kept, as the new parent can move the world pose.
    Changed();
    gameObject().world().RefreshActivation(gameObject());
}

} // namespace engine
