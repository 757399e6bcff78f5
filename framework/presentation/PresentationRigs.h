#pragma once
// The rigs of the framework's pose controllers (HumanoidPose for the player's model, EnemyPose for an
// enemy's), by the names their animation controller assets give. The program calls this once at start-up,
// before any scene or controller asset loads.
namespace ORVANTE::Kestmoor {

// Registers "humanoid" and "enemy" with the engine's RigRegistry; a second call changes nothing.
void RegisterPresentationRigs();

} // namespace ORVANTE::Kestmoor
