/*
 * Heals the player on behalf of scene events: the pointer-taking entries check their target, then
 * hand over to the reference-taking overloads, which do the increase on its Health.
 */
#include "framework/player/PlayerController.h"

#include "engine/data/Registry.h"
#include "framework/player/Player.h"
#include "framework/player/PlayerTypes.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterPlayerController() {
    engine::Register<PlayerController>("PlayerController").Apply([](auto& b) {
        PlayerController::Authored(b);
    });
}

// Precondition: health() is non-null, since it is dereferenced untested here and in the overload
// below.
void PlayerController::AddHealth(Player& player) {
    player.health()->Increase(1);
}
void PlayerController::AddHealth(Player& player, int amount) {
    player.health()->Increase(amount);
}

void PlayerController::AddOneHealthTo(Player* player) {
    if (player && player->health()) AddHealth(*player);
}
void PlayerController::AddHealthTo(Player* player, int amount) {
    if (player && player->health()) AddHealth(*player, amount);
}

} // namespace ORVANTE::Kestmoor
