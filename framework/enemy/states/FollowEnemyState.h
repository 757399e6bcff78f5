#pragma once
// Chasing the spotted player over the ground plane. Without a spotted player it only keeps to the ground
// (gravity and snap): scene wiring leaves the state when the player is lost, a frame later at most.
#include "framework/enemy/EnemyState.h"

namespace ORVANTE::Kestmoor {

class FollowEnemyState : public EnemyState {
protected:
    void OnEnter(Enemy& enemy) override;
    void OnExit(Enemy& enemy) override;
    void OnStep(Enemy& enemy) override;
};

} // namespace ORVANTE::Kestmoor
