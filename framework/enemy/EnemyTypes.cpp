/*
 * Runs the enemy registrations once per program run, behind a flag, with the player and animation
 * types first.
 */
#include "framework/enemy/EnemyTypes.h"

#include "engine/animation/AnimationTypes.h"
#include "framework/player/PlayerTypes.h"

namespace ORVANTE::Kestmoor {

void RegisterEnemyTypes() {
    static bool s_registered = false;
    if (s_registered) return;
    // Set before the calls below, so a call that came back here during registration would return
    // at once.
    s_registered = true;
    RegisterPlayerTypes();
    engine::RegisterAnimationTypes();
    detail::RegisterEnemy();
    detail::RegisterEnemyAnimator();
    detail::RegisterEnemyStateManager();
    detail::RegisterEnemyStats();
    detail::RegisterEnemyStatsManager();
    detail::RegisterWaypointManager();
    detail::RegisterFollowEnemyState();
    detail::RegisterIdleEnemyState();
    detail::RegisterWaypointEnemyState();
}

} // namespace ORVANTE::Kestmoor
