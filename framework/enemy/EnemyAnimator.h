#pragma once
// Feeds the enemy's animation controller late in each frame: "Lateral Speed" (float), "Vertical Speed"
// (float) and "Health" (integer, the current hit points).
#include "engine/animation/Animator.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace ORVANTE::Kestmoor {

class Enemy;

class EnemyAnimator : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator; // authored

    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<Enemy> m_enemy;
};

} // namespace ORVANTE::Kestmoor
