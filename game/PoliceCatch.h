#pragma once
// The catch, as a police robot and a drone both make it: the player's animation goes to "State" 0 and its
// per-frame update stops at once; half a second later the game-over panel shows and an interstitial is
// asked for (UIGame's GameOver); a drone's path follower then stops for good. A catch happens only while the
// level is running (BeginCatch): after a win, or once another catch has ended it, it does nothing.
#include "engine/paths/SplineFollower.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace engine {
class GameObject;
}
class UIGame;

// Seconds the caught player stands frozen before the game-over panel.
constexpr float k_catchFreezeSeconds = 0.5f;

// Whether a catch may happen now; if so it ends the level (UIGame::BeginCatch). 'screens' keeps the scene's
// UIGame between calls, found on the first. A scene without screens lets every catch happen.
bool BeginCatch(engine::Ref<UIGame>& screens);

// Runs on the catching behaviour (StartRoutine); a player or follower destroyed meanwhile is skipped.
engine::Routine PoliceCatch(engine::Ref<engine::GameObject> playerObject,
                            engine::Ref<engine::SplineFollower> stopAfter);
