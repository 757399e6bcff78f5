/*
 * Splits a catch into a gate, BeginCatch, and a routine, PoliceCatch, that plays it out over time.
 * The routine does not check the gate itself, so a caller asks it first.
 */
#include "game/PoliceCatch.h"

#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "framework/player/Player.h"
#include "game/UIGame.h"

bool BeginCatch(engine::Ref<UIGame>& screens) {
    if (!screens) screens = engine::FindObjectOfType<UIGame>();
    UIGame* ui = screens.get();
    return !ui || ui->BeginCatch();
}

// The references are taken by value, so the routine keeps its own across the wait and resolves the
// follower only afterwards.
engine::Routine PoliceCatch(engine::Ref<engine::GameObject> playerObject,
                            engine::Ref<engine::SplineFollower> stopAfter) {
    if (engine::GameObject* p = playerObject.get()) {
        if (auto* anim = p->GetComponentInChildren<engine::Animator>()) anim->SetInteger("State", 0);
        if (auto* player = p->GetComponent<ORVANTE::Kestmoor::Player>()) player->setEnabled(false);
    }
    co_await engine::WaitForSeconds(k_catchFreezeSeconds);
    // The same as the screens' own game over: its panel, and an interstitial when there is an ad facade.
    if (UIGame* ui = engine::FindObjectOfType<UIGame>()) ui->GameOver();
    if (engine::SplineFollower* f = stopAfter.get()) f->Pause(0.0f);
}
