/*
 * Leans wholly on the enemy's own verbs, the vertical ones first and friction last; it keeps no
 * data and does nothing on entry or exit.
 */
#include "framework/enemy/states/IdleEnemyState.h"

#include "engine/data/Registry.h"
#include "framework/enemy/Enemy.h"
#include "framework/enemy/EnemyTypes.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterIdleEnemyState() {
    engine::Register<IdleEnemyState>("IdleEnemyState").Apply([](auto& b) {
        EntityState<Enemy>::Authored(b);
    });
}

void IdleEnemyState::OnEnter(Enemy&) {}
void IdleEnemyState::OnExit(Enemy&) {}

void IdleEnemyState::OnStep(Enemy& enemy) {
    enemy.Gravity();
    enemy.SnapToGround();
    enemy.Friction();
}

} // namespace ORVANTE::Kestmoor
