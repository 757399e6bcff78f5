/*
 * Hands RobotPose's rig name and pose names to the engine.
 */
#include "game/GameRigs.h"

#include "engine/animation/RigRegistry.h"
#include "game/RobotPose.h"

void RegisterGameRigs() {
    engine::RigRegistry::Register(RobotPose::k_rigName, RobotPose::k_poseNames);
}
