#pragma once
// A route: an ordered list of scene points and a cursor on the current target. Whatever travels it (a
// patrolling enemy, a moving platform) steers to current() on its own and calls Next() on arrival; the route
// picks the next point by its mode, after an optional pause, and moves nothing itself.
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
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

    // A route needs at least one point, and every point must name an object of the file.
    bool CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const override;

protected:
    // A change cut short by the object's deactivation (routines stop with it) would leave m_changing set
    // for good and the route unable to advance: the route forgets the pending change, and the next Next()
    // after reactivation starts a fresh one from the point last reached.
    void OnDisable() override;

private:
    engine::Routine Change(int to);

    engine::Ref<engine::Transform> m_current;
    bool m_pong = false;
    bool m_changing = false;
};

} // namespace ORVANTE::Kestmoor
