#pragma once
// Carries its object along the waypoint route on the same object at a constant speed, pausing on each
// point for the route's wait. It tags itself "Platform": a character standing on it becomes a child of its
// transform (the entity's ground probe), so moving the platform moves its riders.
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "framework/enemy/WaypointManager.h"

namespace ORVANTE::Kestmoor {

class MovingPlatform : public engine::Behaviour {
public:
    float speed = 3.0f; // units per second

    WaypointManager* waypoints() const { return m_waypoints.get(); }

    void Awake() override;
    // Moves toward the route's current point by at most speed x frame time; in the frame whose step lands on
    // the point it asks the route for the next one (ignored while the route waits).
    void Update() override;
    bool CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const override;

private:
    engine::Ref<WaypointManager> m_waypoints;
};

} // namespace ORVANTE::Kestmoor
