/*
 * Registers this module's types behind a once-only guard, after the player, audio and UI types
 * they build on.
 */
#include "framework/flow/FlowTypes.h"

#include "engine/audio/AudioTypes.h"
#include "engine/ui/UITypes.h"
#include "framework/player/PlayerTypes.h"

namespace ORVANTE::Kestmoor {

void RegisterFlowTypes() {
    static bool s_registered = false;
    if (s_registered) return;
    // Set before the calls below, so a call that came back here during registration would return
    // at once.
    s_registered = true;
    RegisterPlayerTypes();
    engine::RegisterAudioTypes();
    engine::RegisterUITypes();
    detail::RegisterCheckpoint();
    detail::RegisterCollectable();
    detail::RegisterFader();
    detail::RegisterHUD();
    detail::RegisterProgressBar();
    detail::RegisterRespawner();
    detail::RegisterScore();
    detail::RegisterScoreController();
}

} // namespace ORVANTE::Kestmoor
