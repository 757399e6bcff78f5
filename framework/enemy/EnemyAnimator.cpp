/*
 * Copies the enemy's motion and health into its animator's parameters once per frame. Start finds
 * the enemy, and LateUpdate reads it and writes the values; nothing flows back to the enemy.
 */
#include "framework/enemy/EnemyAnimator.h"

#include "engine/data/Registry.h"
#include "framework/enemy/Enemy.h"
#include "framework/enemy/EnemyTypes.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterEnemyAnimator() {
    engine::Register<EnemyAnimator>("EnemyAnimator").Field("animator", &EnemyAnimator::animator);
}

void EnemyAnimator::Start() {
    m_enemy = GetComponent<Enemy>();
}

void EnemyAnimator::LateUpdate() {
    engine::Animator* a = animator.get();
    Enemy* e = m_enemy.get();
    if (!a || !e) return;
    // The names are resolved once, for all instances, the first time an animator and an enemy are
    // both present.
    static const engine::AnimatorParameterId lateralSpeed = engine::Animator::ParameterId("Lateral Speed"),
                                             verticalSpeed = engine::Animator::ParameterId("Vertical Speed"),
                                             health = engine::Animator::ParameterId("Health");
    a->SetFloat(lateralSpeed, e->lateralVelocity().magnitude());
    a->SetFloat(verticalSpeed, e->verticalVelocity().y);
    // An enemy without a health component reports 0, the same as one with no hit points left.
    a->SetInteger(health, e->health() ? e->health()->current() : 0);
}

} // namespace ORVANTE::Kestmoor
