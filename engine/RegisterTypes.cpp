#include "engine/RegisterTypes.h"

#include "engine/ads/AdsTypes.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/data/DataTypes.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/particles/ParticlesTypes.h"
#include "engine/paths/PathsTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UITypes.h"

namespace engine {

// The modules in their layer order (the ones without authored types, math, scene, runtime and input, have
// nothing to register).
void RegisterTypes() {
    RegisterDataTypes();
    RegisterPhysicsTypes();
    RegisterAnimationTypes();
    RegisterAudioTypes();
    RegisterParticlesTypes();
    RegisterPathsTypes();
    RegisterRenderTypes();
    RegisterUITypes();
    RegisterAdsTypes();
    RegisterNavigationTypes();
}

} // namespace engine
