#pragma once
// Position, rotation and scale of a game object, local to its parent, with the world pose derived from the
// parent chain (and cached until something on the chain moves). Euler angles are degrees applied z, x, y.
#include <cstdint>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
public:
    Transform() = default;
    ~Transform() override;

    Vector3 localPosition() const { return m_localPosition; }
    void setLocalPosition(Vector3 p);
    Quaternion localRotation() const { return m_localRotation; }
    void setLocalRotation(Quaternion q);
    Vector3 localScale() const { return m_localScale; }
    void setLocalScale(Vector3 s);
    // Sets all three local values at once (one change for whoever watches the transform).
    void SetLocalPose(Vector3 position, Quaternion rotation, Vector3 scale);

    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    // World scale as the product of the local scales up the chain (exact without rotated non-uniform scale).
    Vector3 lossyScale() const;

    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
    Vector3 localEulerAngles() const { return m_localRotation.eulerAngles(); }
    void setLocalEulerAngles(Vector3 e) { setLocalRotation(Quaternion::Euler(e)); }

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }

    // Rotates by Euler angles (degrees), about the object's own axes or the world's.
    void Rotate(Vector3 eulers, Space space = Space::Self);
    void Translate(Vector3 delta, Space space = Space::Self);
    // Turns the forward axis toward a world point, keeping up as close to worldUp as possible.
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

    Transform* parent() const { return m_parent; }
    // Re-parents (null for a root). With worldPositionStays the world pose is kept and the local values
    // change; without it the local values are kept. Parenting to itself or to a descendant is refused.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return int(m_children.size()); }
    Transform* GetChild(int index) const;
    Transform& root();
    bool IsChildOf(const Transform& other) const; // true for itself too
    // First direct child with this name, or null.
    Transform* Find(std::string_view name) const;
    int GetSiblingIndex() const;

    // Bumped whenever the world pose of this transform may have changed (its own change or an ancestor's).
    // Physics compares it to what it last synchronised.
    std::uint32_t worldVersion() const { return m_worldVersion; }
    // Counts world-pose changes of every transform in the process, so a module that mirrors poses (physics)
    // can tell in one comparison that nothing moved since it last looked.
    static std::uint64_t changeCount() { return s_changeCount; }

private:
    friend class World;
    void Changed();
    void DetachFromParent();

    Vector3 m_localPosition;
    Quaternion m_localRotation;
    Vector3 m_localScale = Vector3::one();
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    mutable Matrix4x4 m_world;
    mutable Quaternion m_worldRotation;
    mutable bool m_dirty = true;
    // The inverse of m_world, worked out when first asked for after a change (a parent placing children by
    // world position asks for it for each).
    mutable Matrix4x4 m_worldInverse;
    mutable bool m_inverseDirty = true;
    std::uint32_t m_worldVersion = 1;
    static inline std::uint64_t s_changeCount = 0;
};

} // namespace engine
