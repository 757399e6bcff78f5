/*
 * Registers the player's stats manager, whose authored fields are described once by the base
 * template and not repeated here.
 */
#include "framework/player/PlayerStatsManager.h"

#include "engine/data/Registry.h"
#include "framework/player/PlayerTypes.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterPlayerStatsManager() {
    engine::Register<PlayerStatsManager>("PlayerStatsManager").Apply([](auto& b) {
        EntityStatsManager<PlayerStats>::Authored(b);
    });
}

} // namespace ORVANTE::Kestmoor
