#pragma once
// A route: an ordered list of scene points and a cursor on the current target. Whatever travels it (a
// patrolling enemy, a moving platform) steers to current() on its own and calls Next() on arrival; the route
// picks the next point by its mode, after an optional pause, and moves nothing itself.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "framework/enemy/WaypointMode.h"

namespace ORVANTE::Kestmoor {

class WaypointManager : public engine::Behaviour {
public:
    WaypointMode mode = WaypointMode::Loop;
    float waitTime = 0.0f; // seconds of pause on arrival before the next point
    std::vector<engine::Ref<engine::Transform>> waypoints; // the points in route order

    // The current target; a fresh route (or one whose target was destroyed) starts at the first point. Null
    // only for a route without points, which the loader refuses.
    engine::Transform* current();
    // Position of current() in the list, -1 when the list no longer holds it.
    int index();
    // Whether a change of target is pending (the pause after an arrival).
    bool changing() const { return m_changing; }

    // Moves the target on after waitTime; ignored while a change is pending. A ping-pong route with a
    // single point keeps that point (each call pauses on it again), like a looping one.
    virtual void Next();

    // A route needs at least one point.
    bool CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const override;

protected:
    // The pending change lands late in the first frame at or past the end of the pause (never in the frame
    // that asked), where a routine would resume: the travellers see the new point from the next frame on.
    void LateUpdate() override;
    // A change cut short by the object's deactivation would leave the route waiting for good: the route
    // forgets the pending change, and the next Next() after reactivation starts a fresh one from the point
    // last reached.
    void OnDisable() override;

private:
    // Starts the pause before list position 'to' becomes current. A timer of the route's own rather than a
    // started routine: travellers call Next() on every arrival, and starting a routine allocates its frame.
    void Change(int to);

    engine::Ref<engine::Transform> m_current;
    bool m_pong = false;
    bool m_changing = false;
    int m_changeTo = 0;
    float m_changeAt = 0.0f;              // game time at which the pending change is due
    std::uint64_t m_changeAskedFrame = 0; // the frame that asked: the change never lands in it
};

} // namespace ORVANTE::Kestmoor
