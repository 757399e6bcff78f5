#pragma once
// The street and roof run's authored types: the level builder, the police, food, the screens and menus, the
// ad facade; and the navigation mesh's exclusion of the framework's moving pieces.
// RegisterGameTypes registers them for scene files to name, after the types of the modules the game builds
// on; the game is one module, so this is also its layer's call, which the program makes at start-up with
// engine::RegisterTypes and ORVANTE::Kestmoor::RegisterTypes, before it loads anything. A second call changes
// nothing.

void RegisterGameTypes();

namespace detail {
// One per source file, each beside the class it registers; called by RegisterGameTypes alone.
void RegisterBlinkingLamp();
void RegisterConfetti();
void RegisterEasyAds();
void RegisterEnemyDrone();
void RegisterEnemyRobot();
void RegisterFPS60();
void RegisterFood();
void RegisterHelpHider();
void RegisterLevelManger();
void RegisterMovingPiecesOffTheNavMesh();
void RegisterPauseMenu();
void RegisterPlayerManger();
void RegisterRobotPose();
void RegisterRandomCarPath();
void RegisterTitleMenu();
void RegisterUIGame();
void RegisterWin();
void RegisterDetector();
} // namespace detail
