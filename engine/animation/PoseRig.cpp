/*
 * Binds a model's named parts and poses them as offsets from rest. Bind must come first: it stores
 * each part's rest position, rotation, joint and length, which Apply then reads every frame. Apply
 * eases the stored current pose toward the target and writes only the transforms that change.
 */
#include "engine/animation/PoseRig.h"

#include <cmath>
#include <cstring>

#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// Tests all direct children before descending, so a direct child wins over a deeper namesake;
// below that the search is depth first.
Transform* FindDescendant(Transform& t, std::string_view name) {
    for (int i = 0; i < t.childCount(); ++i) {
        Transform* c = t.GetChild(i);
        if (c->gameObject().name == name) return c;
    }
    for (int i = 0; i < t.childCount(); ++i)
        if (Transform* found = FindDescendant(*t.GetChild(i), name)) return found;
    return nullptr;
}

Vector3 Scale(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

template <class T> bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

} // namespace

bool PoseRig::Bind(Transform& root, float jointOffset) {
    m_bound = false;
    for (int i = 0; i < k_partCount; ++i) {
        Transform* t = FindDescendant(root, k_partNames[i]);
        m_parts[std::size_t(i)] = t;
        if (!t) continue;
        m_bound = true;
        // Binding again takes the pose the part has at that moment as its new rest pose.
        m_restPosition[std::size_t(i)] = t->localPosition();
        m_restRotation[std::size_t(i)] = t->localRotation();
        // Torso and head turn about their bottom (hips, neck); arms and legs about their top.
        bool fromBottom = i == int(Part::Torso) || i == int(Part::Head);
        Vector3 joint{0.0f, fromBottom ? -jointOffset : jointOffset, 0.0f};
        m_joint[std::size_t(i)] = Scale(joint, t->localScale());
        m_lengths[std::size_t(i)] = 2.0f * std::fabs(jointOffset * t->localScale().y);
    }
    m_current = Pose{};
    return m_bound;
}

void PoseRig::Apply(const Pose& target, float rate, float dt) {
    // Exponential easing, so the result hardly depends on frame length: rate 12 at dt 1/60 gives 1
    // - e^-0.2, about 0.18 of the remaining gap.
    float follow = rate > 0.0f ? 1.0f - std::exp(-rate * dt) : 1.0f;
    for (int i = 0; i < k_partCount; ++i) {
        auto k = std::size_t(i);
        m_current.turn[k] += (target.turn[k] - m_current.turn[k]) * follow;
        m_current.move[k] += (target.move[k] - m_current.move[k]) * follow;
        Transform* t = m_parts[k].get();
        if (!t) continue;
        Quaternion turn = Quaternion::Euler(m_current.turn[k]);
        // The joint stays where it was at rest while the part turns about it.
        Vector3 joint = m_joint[k];
        // With the joint at (0, 0.5, 0), a half turn about x shifts the centre by (0, 1, 0),
        // leaving the joint in place.
        Vector3 position = m_restPosition[k] + m_restRotation[k] * (joint - turn * joint) + m_current.move[k];
        Quaternion rotation = m_restRotation[k] * turn;
        if (SameBits(position, t->localPosition()) && SameBits(rotation.normalized(), t->localRotation()))
            continue;
        t->SetLocalPose(position, rotation, t->localScale());
    }
}

} // namespace engine
