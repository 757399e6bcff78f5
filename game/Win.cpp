/*
 * Turns the player's body entering the goal volume into a call to UIGame::Win; other colliders are
 * ignored, and without a UIGame nothing happens.
 */
#include "game/Win.h"

#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "framework/core/Tags.h"
#include "game/GameTypes.h"
#include "game/UIGame.h"

void detail::RegisterWin() {
    engine::Register<Win>("Win");
}

void Win::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag(ORVANTE::Kestmoor::Tags::Body)) return;
    if (UIGame* ui = gameObject().world().FindObjectOfType<UIGame>()) ui->Win();
}
