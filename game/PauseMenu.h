#pragma once
// The pause menu of every level. The executable makes one for the whole run (CreateForRun) and it outlives
// scene loads; in a level, "Start" (Escape, Enter, a controller's Start) or the on-screen pause button
// opens the pause panel: Resume, Restart, Settings, Title. While any of its panels is open the world is
// paused (World::RequestPause): the level's behaviours, routines and physics hold still, the frame still
// draws, and the menu runs on unscaled time. The press that closes the menu is over before the level runs
// again, so the A on Resume never makes the player jump.
//
// Closing the window in a level asks first ("quit" panel); on the title screen (a scene holding a
// TitleMenu) the pause menu keeps out of the way and the title's own Quit ends the game.
#include "engine/scene/Ref.h"
#include "game/MenuScreen.h"

namespace engine {
class World;
}

class PauseMenu : public MenuScreen {
public:
    // The run's pause menu, or none.
    static inline engine::Ref<PauseMenu> instance;
    // A persistent object holding the run's pause menu (the one already there when there is one).
    static PauseMenu& CreateForRun(engine::World& world);

    // True in a level (the scene is no title screen).
    bool inLevel() const;
    // The window was closed: in a level, shows "Quit the game?" and returns true; elsewhere false (quit).
    bool AskToQuit();

    // The platform took the game from the player (a browser's page hidden, the back gesture): in a level
    // with no panel on screen and no win or game-over panel, opens the pause panel; elsewhere nothing.
    void PauseFromPlatform();
    void Resume();  // closes every panel: the level runs from the next frame
    void Restart(); // reloads the level
    void ToTitle(); // the title scene ("title", else the first of the build list)

    void Awake() override;
    void Update() override;

protected:
    void Build() override;
    void PanelChanged() override;

private:
    engine::Ref<engine::GameObject> m_pauseButton;
};
