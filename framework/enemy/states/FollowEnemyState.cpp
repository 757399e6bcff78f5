/*
 * Steers the enemy at the player's present position on each step. Gravity and the ground snap come
 * first and run even with no player; the horizontal offset then becomes one direction that drives
 * both acceleration and turning. No data is kept between steps, so the chase follows a moving
 * player without predicting its path.
 */
#include "framework/enemy/states/FollowEnemyState.h"

#include "engine/data/Registry.h"
#include "framework/enemy/Enemy.h"
#include "framework/enemy/EnemyTypes.h"
#include "framework/player/Player.h"

namespace ORVANTE::Kestmoor {

using engine::Vector3;

void detail::RegisterFollowEnemyState() {
    engine::Register<FollowEnemyState>("FollowEnemyState").Apply([](auto& b) {
        EntityState<Enemy>::Authored(b);
    });
}

namespace {
// Below this horizontal distance the enemy stands on the player's spot: no direction to chase in.
constexpr float k_minFollowDistance = 0.00001f;
} // namespace

void FollowEnemyState::OnEnter(Enemy&) {}
void FollowEnemyState::OnExit(Enemy&) {}

void FollowEnemyState::OnStep(Enemy& enemy) {
    enemy.Gravity();
    enemy.SnapToGround();
    Player* player = enemy.player();
    if (!player) return;
    const EnemyStats& s = *enemy.stats()->current();
    Vector3 own = transform().position();
    Vector3 target = player->transform().position();
    Vector3 offset{target.x - own.x, 0.0f, target.z - own.z};
    float length = offset.magnitude();
    // Dividing by the length makes the direction independent of distance: offsets of 3 and 4 have
    // length 5 and give 0.6 and 0.8. At length 0 the division would have no valid result, hence
    // the zero vector.
    Vector3 direction = length > k_minFollowDistance ? offset / length : Vector3::zero();
    enemy.Accelerate(direction, s.followAcceleration, s.followTopSpeed);
    enemy.FaceDirectionSmooth(direction);
}

} // namespace ORVANTE::Kestmoor
