#pragma once
// Patrolling the enemy's route: steers to the route's current point (by horizontal distance), decelerates and
// asks for the next point on arrival. Without a route it only keeps to the ground (gravity and snap).
#include <string>

#include "framework/enemy/EnemyState.h"

namespace ORVANTE::Kestmoor {

class WaypointEnemyState : public EnemyState {
public:
    // A patrolling enemy needs its route (a WaypointManager) on its object.
    bool CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const override;

protected:
    void OnEnter(Enemy& enemy) override;
    void OnExit(Enemy& enemy) override;
    void OnStep(Enemy& enemy) override;
};

} // namespace ORVANTE::Kestmoor
