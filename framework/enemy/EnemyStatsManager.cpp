/*
 * Registers the enemy's stats manager with the fields its EntityStatsManager base authors, as the
 * class adds none.
 */
#include "framework/enemy/EnemyStatsManager.h"

#include "engine/data/Registry.h"

namespace ORVANTE::Kestmoor {

static const auto k_enemyStatsManagerType =
    engine::Register<EnemyStatsManager>("EnemyStatsManager").Apply([](auto& b) {
        EntityStatsManager<EnemyStats>::Authored(b);
    });

} // namespace ORVANTE::Kestmoor
