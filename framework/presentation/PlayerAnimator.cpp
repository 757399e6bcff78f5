#include "framework/presentation/PlayerAnimator.h"

#include <algorithm>

#include "engine/data/Registry.h"
#include "framework/player/Player.h"

namespace ORVANTE::Kestmoor {

static const auto k_playerAnimatorType =
    engine::Register<PlayerAnimator>("PlayerAnimator").Field("animator", &PlayerAnimator::animator);

void PlayerAnimator::Start() {
    m_player = GetComponent<Player>();
}

void PlayerAnimator::LateUpdate() {
    Player* player = m_player.get();
    engine::Animator* a = animator.get();
    if (!player || !a || !player->states() || !player->stats() || !player->stats()->current()) return;
    int state = player->states()->index();
    float lateralSpeed = player->lateralVelocity().magnitude();
    float verticalSpeed = player->verticalVelocity().y;
    float pace = std::max(k_minLateralAnimationSpeed, lateralSpeed / player->stats()->current()->topSpeed);
    a->SetInteger("State", state);
    a->SetFloat("Lateral Speed", lateralSpeed);
    a->SetFloat("Vertical Speed", verticalSpeed);
    a->SetFloat("Lateral Animation Speed", pace);
}

} // namespace ORVANTE::Kestmoor
