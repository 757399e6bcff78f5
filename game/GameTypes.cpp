/*
 * Registers everything the game's scenes can name, in one pass guarded by a flag. The engine
 * modules' types come first, then the framework's, then the rigs and the game's own classes. A new
 * class needs its own register function called from this list, or scene files cannot name it.
 */
#include "game/GameTypes.h"

#include "engine/ads/AdsTypes.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/paths/PathsTypes.h"
#include "framework/level/LevelTypes.h"
#include "framework/player/PlayerTypes.h"
#include "game/GameRigs.h"

void RegisterGameTypes() {
    static bool s_registered = false;
    if (s_registered) return;
    // Set before the calls below, so a call made again from within one of them would return at
    // once.
    s_registered = true;
    engine::RegisterAdsTypes();
    engine::RegisterNavigationTypes();
    engine::RegisterPathsTypes();
    engine::RegisterAnimationTypes();
    engine::RegisterAudioTypes();
    ORVANTE::Kestmoor::RegisterPlayerTypes();
    ORVANTE::Kestmoor::RegisterLevelTypes();
    RegisterGameRigs();
    detail::RegisterBlinkingLamp();
    detail::RegisterConfetti();
    detail::RegisterEasyAds();
    detail::RegisterEnemyDrone();
    detail::RegisterEnemyRobot();
    detail::RegisterFPS60();
    detail::RegisterFood();
    detail::RegisterHelpHider();
    detail::RegisterLevelManger();
    detail::RegisterMovingPiecesOffTheNavMesh();
    detail::RegisterPauseMenu();
    detail::RegisterPlayerManger();
    detail::RegisterRandomCarPath();
    detail::RegisterRobotPose();
    detail::RegisterTitleMenu();
    detail::RegisterUIGame();
    detail::RegisterWin();
    detail::RegisterDetector();
}
