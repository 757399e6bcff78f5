#pragma once
// The enemy's authored tuning sets and the one in use: stats[0] from the first frame, switched only by
// Change(int). The enemy's verbs and states read current() at every call.
#include "framework/core/EntityStats.h"
#include "framework/enemy/EnemyStats.h"

namespace ORVANTE::Kestmoor {

class EnemyStatsManager : public EntityStatsManager<EnemyStats> {};

} // namespace ORVANTE::Kestmoor
