// The levels' pause menu in a running host: "Start" opens it and pauses the level, "A" on the focused
// Resume lets the level go on, "B" goes back a page, closing the window in a level asks first, and on the
// title screen it keeps out of the way.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/Music.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"
#include "game/GameSettings.h"
#include "game/PauseMenu.h"
#include "game/TitleMenu.h"
#include "game/UIGame.h"
#include "tests/game/GameWorld.h"
#include "tests/support/AllocationCounter.h"

namespace game::testing {
namespace {

// Stands for the level: counts its frames.
class Ticks : public engine::Behaviour {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

class PauseMenuTest : public GameWorld {
protected:
    // The input and ui members below are built before this body runs, so this first Frame()
    // already goes through both. The two instance pointers are static and outlive a test: clearing
    // them makes CreateForRun build a menu in this test's world rather than hand back an earlier
    // one.
    PauseMenuTest() {
        engine::Input::ClearOverrides();
        PauseMenu::instance = nullptr;
        TitleMenu::instance = nullptr;
        level = &host.world().CreateGameObject("Level").AddComponent<Ticks>();
        menu = &PauseMenu::CreateForRun(host.world());
        Frame();
    }
    // The D-pad test leaves its axis overridden at 0, and without this the override would outlive
    // the fixture.
    ~PauseMenuTest() override { engine::Input::ClearOverrides(); }

    // Holds the button for one frame and releases it for the next, so that a second Tap of the
    // same button is a new press. A tap therefore costs two frames, which any frame count has to
    // include.
    void Tap(const char* button) {
        engine::Input::SetButtonOverride(button, true);
        Frame();
        engine::Input::SetButtonOverride(button, false);
        Frame();
    }
    std::string Focused() const {
        engine::Button* b = ui.focus();
        return b ? b->gameObject().name : std::string("none");
    }

    engine::InputSystem input{host};
    engine::UISystem ui{host};
    Ticks* level = nullptr;
    PauseMenu* menu = nullptr;
};

TEST_F(PauseMenuTest, StartPausesTheLevelAndAOnResumeLetsItGoOn) {
    EXPECT_EQ(&PauseMenu::CreateForRun(host.world()), menu) << "one pause menu for the run";
    Tap("Start");
    EXPECT_EQ(menu->panel(), "pause");
    EXPECT_TRUE(host.world().paused());
    EXPECT_EQ(Focused(), "Resume");
    int before = level->updates;
    Frames(30);
    EXPECT_EQ(level->updates, before);
    Tap("A");
    EXPECT_EQ(menu->panel(), "");
    EXPECT_FALSE(host.world().paused());
    EXPECT_EQ(Focused(), "none") << "the player's next A presses nothing";
    Frames(3);
    // Five frames have run since A went down: two in Tap and three after it. The level is still
    // paused when the press frame starts and misses it, then gets the release frame and the other
    // three: 1 + 3 = 4.
    EXPECT_EQ(level->updates, before + 4);
}

TEST_F(PauseMenuTest, FramesOfTheLevelAndOfThePauseAllocateNothing) {
    Frames(3);
    {
        // The block ends this counter before Start is tapped, so whatever opening the panel
        // allocates falls in neither count.
        engine::test::AllocationCounter allocations;
        Frames(30);
        EXPECT_EQ(allocations.count(), 0u) << "a running level with the pause menu waiting";
    }
    Tap("Start");
    Frames(3);
    engine::test::AllocationCounter allocations;
    Frames(30);
    EXPECT_EQ(allocations.count(), 0u) << "the pause panel open";
}

TEST_F(PauseMenuTest, BGoesBackAPageAndFromThePausePanelResumes) {
    Tap("Start");
    // Resume has the focus when the panel opens, and two pushes down reach Settings. The axis
    // returns to 0 for a frame in between so that the second push is a new one.
    engine::Input::SetAxisOverride("DPadVertical", -1.0f);
    Frame();
    engine::Input::SetAxisOverride("DPadVertical", 0.0f);
    Frame();
    engine::Input::SetAxisOverride("DPadVertical", -1.0f);
    Frame();
    engine::Input::SetAxisOverride("DPadVertical", 0.0f);
    Frame();
    EXPECT_EQ(Focused(), "Settings");
    Tap("A");
    EXPECT_EQ(menu->panel(), "settings");
    EXPECT_TRUE(host.world().paused());
    Tap("B");
    EXPECT_EQ(menu->panel(), "pause");
    Tap("B");
    EXPECT_EQ(menu->panel(), "");
    EXPECT_FALSE(host.world().paused());
}

// The settings' second row is the music's volume, under the master volume's: its - and + step it by the
// volume's step, store it and hand it to the music at once; the master volume stays as it was.
TEST_F(PauseMenuTest, TheSettingsMusicRowStepsTheMusicVolumeAlone) {
    auto push = [&](const char* axis, float value) {
        engine::Input::SetAxisOverride(axis, value);
        Frame();
        engine::Input::SetAxisOverride(axis, 0.0f);
        Frame();
    };
    menu->Open("settings");
    Frame();
    ASSERT_NE(ui.focus(), nullptr);
    push("DPadVertical", -1.0f); // from the volume's - to the music's -
    Tap("A");
    EXPECT_EQ(StoredMusicVolume(), k_defaultMusicVolume - k_volumeStep);
    EXPECT_FLOAT_EQ(engine::Music::volume(), float(k_defaultMusicVolume - k_volumeStep) / 100.0f);
    push("DPadHorizontal", 1.0f); // over the label to the music's +
    Tap("A");
    Tap("A");
    EXPECT_EQ(StoredMusicVolume(), k_defaultMusicVolume + k_volumeStep);
    EXPECT_FLOAT_EQ(engine::Music::volume(), float(k_defaultMusicVolume + k_volumeStep) / 100.0f);
    EXPECT_EQ(StoredVolume(), k_defaultVolume);
    engine::Music::SetVolume(1.0f);
}

TEST_F(PauseMenuTest, StartIsLeftToTheLevelsWinPanelWhileItShows) {
    engine::GameObject& win = host.world().CreateGameObject("Win Panel");
    auto& screens = host.world().CreateGameObject("Screens").AddComponent<UIGame>();
    screens.GameWin = &win;
    Frame();
    Tap("Start");
    EXPECT_EQ(menu->panel(), "") << "Start is the win panel's Next";
    // Only the panel's active state changes between the two taps. The UIGame and its GameWin stay
    // as they were, so it is the showing panel that holds Start back.
    win.SetActive(false);
    Tap("Start");
    EXPECT_EQ(menu->panel(), "pause");
}

TEST_F(PauseMenuTest, ThePlatformTakingTheGameAwayPausesALevelOnly) {
    // In a level: paused, as Start would.
    menu->PauseFromPlatform();
    Frame();
    EXPECT_EQ(menu->panel(), "pause");
    EXPECT_TRUE(host.world().paused());
    int before = level->updates;
    Frames(5);
    EXPECT_EQ(level->updates, before);

    // A panel already up stays as it is: a second back gesture stacks no second pause panel, nor covers
    // the settings.
    menu->PauseFromPlatform();
    Frame();
    menu->Open("settings");
    Frame();
    menu->PauseFromPlatform();
    Frame();
    EXPECT_EQ(menu->panel(), "settings");
    Tap("B");
    EXPECT_EQ(menu->panel(), "pause");
    Tap("B");
    EXPECT_EQ(menu->panel(), "");
    EXPECT_FALSE(host.world().paused());

    // The win panel keeps the screen.
    engine::GameObject& win = host.world().CreateGameObject("Win Panel");
    host.world().CreateGameObject("Screens").AddComponent<UIGame>().GameWin = &win;
    Frame();
    menu->PauseFromPlatform();
    Frame();
    EXPECT_EQ(menu->panel(), "");
    EXPECT_FALSE(host.world().paused());
    win.SetActive(false);

    // The title screen has nothing to pause.
    host.world().CreateGameObject("Title").AddComponent<TitleMenu>();
    Frame();
    menu->PauseFromPlatform();
    Frame();
    EXPECT_EQ(menu->panel(), "");
    EXPECT_FALSE(host.world().paused());
}

TEST_F(PauseMenuTest, ClosingTheWindowInALevelAsksFirst) {
    ASSERT_TRUE(menu->AskToQuit());
    Frame();
    EXPECT_EQ(menu->panel(), "quit");
    EXPECT_TRUE(host.world().paused());
    EXPECT_EQ(Focused(), "Keep playing");
    Tap("A");
    // The question was opened straight from the level, so declining it leads back there and not to
    // the pause panel.
    EXPECT_EQ(menu->panel(), "");
    EXPECT_FALSE(engine::Application::quitAsked());
}

TEST_F(PauseMenuTest, OnTheTitleScreenThePauseMenuKeepsOutOfTheWay) {
    host.world().CreateGameObject("Title").AddComponent<TitleMenu>();
    Frame();
    EXPECT_FALSE(menu->AskToQuit()) << "the title quits at once";
    Tap("Start");
    EXPECT_EQ(menu->panel(), "");
    EXPECT_FALSE(host.world().paused());
    EXPECT_EQ(TitleMenu::instance->panel(), "title");
    EXPECT_EQ(Focused(), "Play");
    EXPECT_NE(host.world().Find("Playground"), nullptr);
    EXPECT_NE(host.world().Find("Roof"), nullptr) << "the roof scene is in the build list: a Roof button";
    EXPECT_NE(host.world().Find("Quit"), nullptr);
}

TEST_F(PauseMenuTest, WhereTheGameCannotEndItselfTheTitleOffersNoQuit) {
    engine::Application::SetCanQuitForTesting(false);
    host.world().CreateGameObject("Title").AddComponent<TitleMenu>();
    Frame();
    engine::Application::SetCanQuitForTesting(true);
    EXPECT_EQ(host.world().Find("Quit"), nullptr) << "a page cannot close its tab: no button that freezes it";
    EXPECT_NE(host.world().Find("Settings"), nullptr);
    EXPECT_EQ(Focused(), "Play");
}

} // namespace
} // namespace game::testing
