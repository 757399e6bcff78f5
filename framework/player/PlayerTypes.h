#pragma once
// The player's authored types: the player, its controller, stats, state manager and every state.
// RegisterPlayerTypes registers them for scene files to name, after the types of the modules this one
// builds on; the program calls it (or its layer's RegisterTypes) at start-up, before it loads anything. A
// second call changes nothing.

namespace ORVANTE::Kestmoor {

void RegisterPlayerTypes();

namespace detail {
// One per source file, each beside the class it registers; called by RegisterPlayerTypes alone.
void RegisterPlayer();
void RegisterPlayerController();
void RegisterPlayerStateManager();
void RegisterPlayerStats();
void RegisterPlayerStatsManager();
void RegisterBrakePlayerState();
void RegisterCrawlingPlayerState();
void RegisterCrouchPlayerState();
void RegisterDiePlayerState();
void RegisterFallPlayerState();
void RegisterHurtPlayerState();
void RegisterIdlePlayerState();
void RegisterPoleClimbingPlayerState();
void RegisterSwimPlayerState();
void RegisterWalkPlayerState();
void RegisterWallDragPlayerState();
} // namespace detail

} // namespace ORVANTE::Kestmoor
