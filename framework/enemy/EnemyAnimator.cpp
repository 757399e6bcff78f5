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
    a->SetFloat("Lateral Speed", e->lateralVelocity().magnitude());
    a->SetFloat("Vertical Speed", e->verticalVelocity().y);
    a->SetInteger("Health", e->health() ? e->health()->current() : 0);
}

} // namespace ORVANTE::Kestmoor
