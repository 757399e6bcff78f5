/*
 * Registers the player's types once per run: the core and input types they build on first, then
 * the player with its managers and stats, then the states.
 */
#include "framework/player/PlayerTypes.h"

#include "framework/core/CoreTypes.h"
#include "framework/input/InputTypes.h"

namespace ORVANTE::Kestmoor {

void RegisterPlayerTypes() {
    static bool s_registered = false;
    if (s_registered) return;
    // Set before the calls, so a call that arrived while they run would return at once instead of
    // registering everything twice.
    s_registered = true;
    RegisterCoreTypes();
    RegisterInputTypes();
    detail::RegisterPlayer();
    detail::RegisterPlayerController();
    detail::RegisterPlayerStateManager();
    detail::RegisterPlayerStats();
    detail::RegisterPlayerStatsManager();
    detail::RegisterBrakePlayerState();
    detail::RegisterCrawlingPlayerState();
    detail::RegisterCrouchPlayerState();
    detail::RegisterDiePlayerState();
    detail::RegisterFallPlayerState();
    detail::RegisterHurtPlayerState();
    detail::RegisterIdlePlayerState();
    detail::RegisterPoleClimbingPlayerState();
    detail::RegisterSwimPlayerState();
    detail::RegisterWalkPlayerState();
    detail::RegisterWallDragPlayerState();
}

} // namespace ORVANTE::Kestmoor
