#pragma once
// What the pose controllers share: the model's parts (child objects named "Torso", "Head", "ArmL", "ArmR",
// "LegL", "LegR"), their rest pose, and a smoothed move from the current pose toward each frame's target.
// Limbs turn about their joints (the top of an arm or leg, the bottom of the torso and head), not about
// their centres, so a unit primitive scaled into a limb swings from the shoulder or the hip.
#include <array>
#include <string_view>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {

enum class Part { Torso, Head, ArmL, ArmR, LegL, LegR, Count };
constexpr int k_partCount = int(Part::Count);
constexpr std::string_view k_partNames[k_partCount] = {"Torso", "Head", "ArmL", "ArmR", "LegL", "LegR"};

// A pose as offsets from the rest pose, per part: a turn about the joint (Euler degrees: x swings a limb
// back and leans the torso forward, z rolls it outward to the side) and a move (in the parent's space).
struct Pose {
    std::array<Vector3, k_partCount> turn{};
    std::array<Vector3, k_partCount> move{};

    Vector3& Turn(Part p) { return turn[std::size_t(p)]; }
    Vector3& Move(Part p) { return move[std::size_t(p)]; }
    // Every part moved by the same amount (a whole body dropping into a crouch).
    void MoveAll(Vector3 by) {
        for (Vector3& m : move)
            m += by;
    }
};

class PoseRig {
public:
    // Finds the parts among root's descendants and takes their current local pose as the rest pose. Parts
    // that are missing are skipped; true when at least one was found.
    bool Bind(Transform& root, float jointOffset);
    bool bound() const { return m_bound; }
    // The part's transform, or null.
    Transform* part(Part p) const { return m_parts[std::size_t(p)].get(); }
    // Length of a limb along its own axis in its parent's space (joint to tip).
    float limbLength(Part p) const { return m_lengths[std::size_t(p)]; }

    // Moves the current pose toward target at `rate` (per second; 1/rate is roughly the time to settle)
    // and writes it to the parts. A rate of 0 or less jumps straight to the target. A part whose pose comes
    // out exactly as it stands (one held still, or settled) is not written: its transform is not marked
    // changed, so nothing that mirrors poses need look at it again.
    void Apply(const Pose& target, float rate, float dt);
    const Pose& current() const { return m_current; }

private:
    std::array<Ref<Transform>, k_partCount> m_parts;
    std::array<Vector3, k_partCount> m_restPosition{};
    std::array<Quaternion, k_partCount> m_restRotation{};
    std::array<Vector3, k_partCount> m_joint{}; // joint in the part's own (scaled) frame
    std::array<float, k_partCount> m_lengths{};
    Pose m_current;
    bool m_bound = false;
};

} // namespace engine
