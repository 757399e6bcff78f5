#pragma once
// The enemies' authored types: the enemy, its animator, stats, state manager, states and waypoints.
// RegisterEnemyTypes registers them for scene files to name, after the types of the modules this one
// builds on; the program calls it (or its layer's RegisterTypes) at start-up, before it loads anything. A
// second call changes nothing.

namespace ORVANTE::Kestmoor {

void RegisterEnemyTypes();

namespace detail {
// One per source file, each beside the class it registers; called by RegisterEnemyTypes alone.
void RegisterEnemy();
void RegisterEnemyAnimator();
void RegisterEnemyStateManager();
void RegisterEnemyStats();
void RegisterEnemyStatsManager();
void RegisterWaypointManager();
void RegisterFollowEnemyState();
void RegisterIdleEnemyState();
void RegisterWaypointEnemyState();
} // namespace detail

} // namespace ORVANTE::Kestmoor
