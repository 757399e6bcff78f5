#include "framework/RegisterTypes.h"

#include "framework/core/CoreTypes.h"
#include "framework/enemy/EnemyTypes.h"
#include "framework/flow/FlowTypes.h"
#include "framework/input/InputTypes.h"
#include "framework/level/LevelTypes.h"
#include "framework/player/PlayerTypes.h"
#include "framework/presentation/PresentationTypes.h"

namespace ORVANTE::Kestmoor {

// The subsystems in their layer order (the core has no authored types).
void RegisterTypes() {
    RegisterCoreTypes();
    RegisterInputTypes();
    RegisterPlayerTypes();
    RegisterEnemyTypes();
    RegisterLevelTypes();
    RegisterFlowTypes();
    RegisterPresentationTypes();
}

} // namespace ORVANTE::Kestmoor
