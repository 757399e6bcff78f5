/*
 * Copies the player's state and speeds into the animator's parameters once per LateUpdate. Start
 * finds the player on the same object; LateUpdate then asks StateIndex which state to show and
 * writes it together with the two speeds and the pace. The data flows one way, from player to
 * animator.
 */
#include "framework/presentation/PlayerAnimator.h"

#include <algorithm>

#include "engine/data/Registry.h"
#include "framework/player/Player.h"
#include "framework/player/PlayerStateManager.h"
#include "framework/player/states/CrawlingPlayerState.h"
#include "framework/player/states/CrouchPlayerState.h"
#include "framework/presentation/PresentationTypes.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterPlayerAnimator() {
    engine::Register<PlayerAnimator>("PlayerAnimator").Field("animator", &PlayerAnimator::animator);
}

void PlayerAnimator::Start() {
    m_player = GetComponent<Player>();
}

int PlayerAnimator::StateIndex(const Player& player) const {
    auto* machine = engine::ComponentCast<PlayerStateManager>(*player.states());
    // Without a PlayerStateManager the state list cannot be searched, so the plain index is used,
    // even for a player held low.
    if (!machine) return player.states()->index();
    // Held as low as a crouch by something above it (it stood up under a low bar): posed crouching, whatever
    // the state, until it has room to stand; crawling stays crawling.
    if (player.isForcedLow() && !machine->IsCurrentOfType<CrawlingPlayerState>()) {
        for (std::size_t i = 0; i < machine->m_states.size(); ++i) {
            // Empty slots are skipped but still counted, so i stays the place in the list. typeid
            // matches the exact class only; if no crouch state is listed, the current index is
            // returned below.
            PlayerState* s = machine->m_states[i].get();
            if (s && typeid(*s) == typeid(CrouchPlayerState)) return int(i);
        }
    }
    return machine->index();
}

void PlayerAnimator::LateUpdate() {
    Player* player = m_player.get();
    engine::Animator* a = animator.get();
    // StateIndex dereferences states() and the pace reads the current stats, so both must exist
    // first; otherwise the parameters are left unwritten this frame.
    if (!player || !a || !player->states() || !player->stats() || !player->stats()->current()) return;
    int state = StateIndex(*player);
    float lateralSpeed = player->lateralVelocity().magnitude();
    float verticalSpeed = player->verticalVelocity().y;
    // With a topSpeed of 6, moving at 3 gives 0.5, while moving at 1 gives about 0.17 and is
    // raised to 0.3.
    float pace = std::max(k_minLateralAnimationSpeed, lateralSpeed / player->stats()->current()->topSpeed);
    static const engine::AnimatorParameterId stateParameter = engine::Animator::ParameterId("State"),
                                             lateralParameter =
                                                 engine::Animator::ParameterId("Lateral Speed"),
                                             verticalParameter =
                                                 engine::Animator::ParameterId("Vertical Speed"),
                                             paceParameter =
                                                 engine::Animator::ParameterId("Lateral Animation Speed");
    a->SetInteger(stateParameter, state);
    a->SetFloat(lateralParameter, lateralSpeed);
    a->SetFloat(verticalParameter, verticalSpeed);
    a->SetFloat(paceParameter, pace);
}

} // namespace ORVANTE::Kestmoor
