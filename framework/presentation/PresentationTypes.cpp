/*
 * Runs the presentation layer's registrations once, in a fixed order: the types of the modules it
 * builds on, then the rigs, then its own classes.
 */
#include "framework/presentation/PresentationTypes.h"

#include "engine/animation/AnimationTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/render/RenderTypes.h"
#include "framework/player/PlayerTypes.h"
#include "framework/presentation/PresentationRigs.h"

namespace ORVANTE::Kestmoor {

void RegisterPresentationTypes() {
    static bool s_registered = false;
    if (s_registered) return;
    // Set before the calls below, so a call that comes back here while they run returns at once.
    s_registered = true;
    RegisterPlayerTypes();
    engine::RegisterAnimationTypes();
    engine::RegisterAudioTypes();
    engine::RegisterRenderTypes();
    RegisterPresentationRigs();
    detail::RegisterEnemyPose();
    detail::RegisterHumanoidPose();
    detail::RegisterPlayerAnimator();
    detail::RegisterPlayerAudio();
    detail::RegisterPlayerCamera();
    detail::RegisterPlayerLean();
    detail::RegisterPlayerParticles();
}

} // namespace ORVANTE::Kestmoor
