/*
 * Registers the player's tuning-set manager under its type name, handing the builder to the base
 * template's Authored.
 */
#include "framework/player/PlayerStatsManager.h"

#include "engine/data/Registry.h"

namespace ORVANTE::Kestmoor {

static const auto k_playerStatsManagerType =
    engine::Register<PlayerStatsManager>("PlayerStatsManager").Apply([](auto& b) {
        EntityStatsManager<PlayerStats>::Authored(b);
    });

} // namespace ORVANTE::Kestmoor
