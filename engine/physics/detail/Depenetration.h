#pragma once
// Frees a character controller's upright capsule from the solid geometry it was found inside: it grew, a
// collider was moved into it, or code put it there. Every contact is resolved at once: one displacement that
// clears all the penetrations without pushing into what lies close by (a floor under a capsule that a low bar
// pushes down). Where no single displacement does (wedged between that floor and that bar), the capsule
// leaves by the shortest way out along a set of directions. A mesh is never left through a triangle's back
// face: a capsule below a terrain comes back up through it.
#include <array>

#include "engine/physics/detail/PhysicsScene.h"

namespace engine::detail {

// The capsule being freed: its middle moves, its shape stays.
struct UprightCapsule {
    float halfSegment = 0.5f; // from the middle to each cap centre, along world up
    float radius = 0.5f;

    QueryCapsule At(Vector3 middle) const {
        return {middle + Vector3::up() * halfSegment, middle - Vector3::up() * halfSegment, radius};
    }
};

// What the capsule was pushed out of, one record per collider in the order met, for contact reports.
struct PushOut {
    static constexpr int k_capacity = 8;
    std::array<Penetration, k_capacity> contacts;
    int count = 0;
    Vector3 displacement; // all that was added to the middle
};

// Penetrations shallower than this are rounding, not overlap.
constexpr float k_minPenetration = 1e-4f;

// Moves 'middle' until nothing that 'filter' accepts penetrates the capsule deeper than k_minPenetration,
// ending 'gap' clear of what it left and at most 'reach' from where it was. Returns whether the capsule is
// clear; when it was already, nothing changes. When no way out is found, 'middle' is left where it was and
// false is returned. Allocates nothing.
bool Depenetrate(PhysicsScene& scene, const QueryFilter& filter, const UprightCapsule& capsule, float gap,
                 float reach, Vector3& middle, PushOut& out);

} // namespace engine::detail
