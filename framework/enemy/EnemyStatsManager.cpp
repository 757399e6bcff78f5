/*
 * Registers the enemy's stats manager under its scene name and leaves the rest of its set-up to
 * the base template's Authored.
 */
#include "framework/enemy/EnemyStatsManager.h"

#include "engine/data/Registry.h"
#include "framework/enemy/EnemyTypes.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterEnemyStatsManager() {
    engine::Register<EnemyStatsManager>("EnemyStatsManager").Apply([](auto& b) {
        EntityStatsManager<EnemyStats>::Authored(b);
    });
}

} // namespace ORVANTE::Kestmoor
