#pragma once
// The capsule a character moves with: Move(motion) slides along walls, steps up small obstacles, refuses
// slopes steeper than its limit, never tunnels and never ends inside solid geometry. The character
// framework's entities call Move once per frame with velocity x frame time and read isGrounded and the
// contacts reported to OnControllerColliderHit. The controller is also a collider: triggers see it, other
// casts hit it and rigid bodies bump into it as into a kinematic obstacle.
//
// The capsule stays upright along world up whatever the object's rotation; its middle is the object's
// position plus the rotated, scaled center. Radius scales with the larger of the x and z scales, height with
// the y scale. It rests a small gap (its contact offset: the skin width, at most 0.01) away from what it
// touches, so a cast of its own capsule toward a surface it rests on still reports that surface. Triggers,
// and colliders on its own object or below it (a character's body parts), are no obstacle to it.
//
// A move that starts inside something (the capsule grew, a collider moved into it, code put it there) first
// frees it: one push against all the contacts at once, or, where none exists (wedged between a floor and a
// low bar), the shortest way out along a few directions; a mesh is only ever left through the front of its
// triangles. With no way out within reach it goes back to where its last move left it clear.
#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Ref.h"

namespace engine {

// Which parts of the capsule touched something during the last Move.
enum class CollisionFlags : std::uint8_t {
    None = 0,
    Sides = 1, // the cylinder part, or a cap against a surface steeper than a floor or ceiling
    Above = 2, // the top cap against something facing down
    Below = 4, // the bottom cap against something facing up
};
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return CollisionFlags(std::uint8_t(a) | std::uint8_t(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return CollisionFlags(std::uint8_t(a) & std::uint8_t(b));
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) {
    return (set & flag) != CollisionFlags::None;
}

class CharacterController : public Collider {
public:
    CharacterController() = default;
    CharacterController(const CharacterController& other);
    ~CharacterController() override;

    // Settings, read at every Move (and by the physics scene before each query and step).
    float height = 2.0f; // end to end, caps included; at least twice the radius
    float radius = 0.5f;
    Vector3 center;                 // capsule middle relative to the object's origin, in its local frame
    float stepOffset = 0.3f;        // the highest ledge walked up onto without jumping
    float slopeLimit = 45.0f;       // degrees; steeper surfaces are not climbed
    float skinWidth = 0.08f;        // contact offset budget; the resting gap is the smaller of it and 0.01
    float minMoveDistance = 0.001f; // a motion shorter than this is not carried out at all

    // Moves by 'motion' (world units) with collide-and-slide; reports each distinct collider touched to
    // OnControllerColliderHit on the behaviours of this object, in contact order, and returns which parts of
    // the capsule touched something. Does nothing (returns None) when the controller is disabled, its object
    // inactive, or the motion shorter than minMoveDistance (the state of the last move is then kept).
    CollisionFlags Move(Vector3 motion);

    // Whether the last Move touched something with the bottom of the capsule.
    bool isGrounded() const { return m_isGrounded; }
    CollisionFlags collisionFlags() const { return m_flags; }
    // The last Move's actual displacement divided by the frame time it ran in (zero after a skipped move).
    Vector3 velocity() const { return m_velocity; }

    // World-space ends of the capsule's axis (the centres of its two caps) and its scaled radius, as Move
    // and the physics scene use them now.
    Vector3 worldCenter() const;
    float worldRadius() const;
    float worldHeight() const;
    // The gap the capsule keeps from what it touches.
    float contactOffset() const;
    // Whether the capsule, with 'height' and 'center' in place of its own settings, would be clear of
    // everything it collides with, where its object stands now. For growing only into room that is free:
    // Move frees a capsule that is inside something, but it may have to carry it far to do so.
    bool Fits(float height, Vector3 center) const;

    // A controller's collider is never a trigger; setIsTrigger on it is ignored.

    // One collider that is no obstacle to Move until this is called again (null: none): neither swept
    // against nor pushed out of, and not reported. A climber overlaps the pole it holds by design.
    void IgnoreCollider(Collider* collider);
    Collider* ignoredCollider() const { return m_ignored.get(); }

protected:
    void DescribeShape(detail::ShapeDesc& out) const override;

private:
    bool m_isGrounded = false;
    CollisionFlags m_flags = CollisionFlags::None;
    Vector3 m_velocity;
    // Where the last move left it clear of everything; while nothing changed since (its pose, its shape or
    // the obstacles), the next move need not look for overlaps first.
    bool m_settled = false;
    std::uint32_t m_settledVersion = 0;
    std::uint64_t m_settledEpoch = 0;
    float m_settledHeight = 0.0f;
    float m_settledRadius = 0.0f;
    Vector3 m_settledCenter;
    // The capsule's middle (world) after the last move that ended clear, and its size then (world units):
    // where a capsule found inside something with no way out goes back to.
    bool m_hasLastClear = false;
    Vector3 m_lastClear;
    float m_lastClearHalfSegment = 0.0f;
    float m_lastClearRadius = 0.0f;
    Ref<Collider> m_ignored;
    // The last move ended where it started, clear, on its first try: a next move from there with the same
    // motion and settings, while nothing changed within reach of its sweeps, meets the same contacts (kept in
    // the physics scene's memo) and ends there again.
    bool m_repeatable = false;
    Vector3 m_lastMotion;
    float m_lastStepOffset = 0.0f;
    float m_lastSlopeLimit = 0.0f;
    float m_lastSkinWidth = 0.0f;
    std::uint64_t m_lastMotionCount = 0;
};

} // namespace engine
