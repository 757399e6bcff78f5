#pragma once
// The rig of the game's own pose controller (RobotPose, the police robot's model), by the name its animation
// controller asset gives. The program calls this once at start-up, before any scene or controller asset
// loads.

// Registers "robot" with the engine's RigRegistry; a second call changes nothing.
void RegisterGameRigs();
