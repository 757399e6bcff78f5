#pragma once
// The player's authored tuning sets and the one in use: stats[0] from the first frame, switched only by
// Change(int) (bindable from scene events). The player's verbs read current() at every call.
#include "framework/core/EntityStats.h"
#include "framework/player/PlayerStats.h"

namespace ORVANTE::Kestmoor {

class PlayerStatsManager : public EntityStatsManager<PlayerStats> {};

} // namespace ORVANTE::Kestmoor
