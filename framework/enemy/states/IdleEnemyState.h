#pragma once
// Standing: gravity, the ground snap and friction bring the enemy to rest where it is.
#include "framework/enemy/EnemyState.h"

namespace ORVANTE::Kestmoor {

class IdleEnemyState : public EnemyState {
protected:
    void OnEnter(Enemy& enemy) override;
    void OnExit(Enemy& enemy) override;
    void OnStep(Enemy& enemy) override;
};

} // namespace ORVANTE::Kestmoor
