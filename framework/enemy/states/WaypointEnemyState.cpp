/*
 * Drives the enemy along its route one step at a time. After gravity and the ground snap, each
 * step asks the route for its current point and either accelerates towards it or, within arrival
 * distance, brakes and calls Next. Progress is held by the route and not here, so re-entering the
 * state carries on from the route's current point.
 */
#include "framework/enemy/states/WaypointEnemyState.h"

#include "engine/data/Registry.h"
#include "framework/enemy/Enemy.h"
#include "framework/enemy/EnemyTypes.h"

namespace ORVANTE::Kestmoor {

using engine::Vector3;

void detail::RegisterWaypointEnemyState() {
    engine::Register<WaypointEnemyState>("WaypointEnemyState").Apply([](auto& b) {
        EntityState<Enemy>::Authored(b);
    });
}

bool WaypointEnemyState::CheckAuthoring(const engine::AuthoringScope&, std::string& problem) const {
    if (GetComponent<WaypointManager>()) return true;
    problem = "the WaypointEnemyState needs a WaypointManager (the enemy's route) on the enemy's object";
    return false;
}

void WaypointEnemyState::OnEnter(Enemy&) {}
void WaypointEnemyState::OnExit(Enemy&) {}

void WaypointEnemyState::OnStep(Enemy& enemy) {
    enemy.Gravity();
    enemy.SnapToGround();
    WaypointManager* route = enemy.waypoints();
    engine::Transform* point = route ? route->current() : nullptr;
    if (!point) return;
    const EnemyStats& s = *enemy.stats()->current();
    Vector3 own = transform().position();
    Vector3 target = point->position();
    target.y = own.y; // arrival counts by horizontal distance only
    Vector3 offset = target - own;
    float distance = offset.magnitude();
    // Taken again on each step spent near the point, so braking goes on through the route's pause.
    // With waypointMinDistance at 0 or more it also catches a distance of 0, which keeps the
    // division below valid.
    if (distance <= s.waypointMinDistance) {
        enemy.Decelerate();
        route->Next(); // ignored while the route pauses on the point
        return;
    }
    Vector3 direction = offset / distance;
    enemy.Accelerate(direction, s.waypointAcceleration, s.waypointTopSpeed);
    if (s.faceWaypoint) enemy.FaceDirectionSmooth(direction);
}

} // namespace ORVANTE::Kestmoor
