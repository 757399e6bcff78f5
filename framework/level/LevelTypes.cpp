/*
 * Registers the player, enemy, audio and UI types and then each level type, once per run of the
 * program.
 */
#include "framework/level/LevelTypes.h"

#include "engine/audio/AudioTypes.h"
#include "engine/ui/UITypes.h"
#include "framework/enemy/EnemyTypes.h"
#include "framework/player/PlayerTypes.h"

namespace ORVANTE::Kestmoor {

void RegisterLevelTypes() {
    static bool s_registered = false;
    if (s_registered) return;
    // Set before the calls below, so that a nested call would return at once instead of starting
    // the list again.
    s_registered = true;
    RegisterPlayerTypes();
    RegisterEnemyTypes();
    engine::RegisterAudioTypes();
    engine::RegisterUITypes();
    detail::RegisterFloater();
    detail::RegisterForceField();
    detail::RegisterHazard();
    detail::RegisterMovingPlatform();
    detail::RegisterPole();
    detail::RegisterRotator();
    detail::RegisterSign();
    detail::RegisterSpring();
    detail::RegisterWater();
}

} // namespace ORVANTE::Kestmoor
