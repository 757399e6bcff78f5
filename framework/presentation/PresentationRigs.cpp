/*
 * Hands the engine the rig name and pose names that each pose class defines, so the lists stay
 * with the classes and are not repeated here.
 */
#include "framework/presentation/PresentationRigs.h"

#include "engine/animation/RigRegistry.h"
#include "framework/presentation/EnemyPose.h"
#include "framework/presentation/HumanoidPose.h"

namespace ORVANTE::Kestmoor {

void RegisterPresentationRigs() {
    engine::RigRegistry::Register(HumanoidPose::k_rigName, HumanoidPose::k_poseNames);
    engine::RigRegistry::Register(EnemyPose::k_rigName, EnemyPose::k_poseNames,
                                  "an enemy's pose follows its speeds and health");
}

} // namespace ORVANTE::Kestmoor
