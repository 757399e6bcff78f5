// The menus as a player meets them, in a running host: the mouse moving over a button focuses it on every
// panel of the title and the pause menu, Back puts the focus on the button the page was opened from, and
// every button clicks audibly however it is pressed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/PauseMenu.h"
#include "game/SceneFade.h"
#include "game/TitleMenu.h"
#include "tests/game/GameWorld.h"

namespace game::testing {
namespace {

using engine::Button;
using engine::PointerEvent;

// Drives the title menu and the pause menu through a running host as a player would. A test makes
// a menu, walks to a page by pressing buttons found by their label, then reads back the open
// panel, the focused button or the sounds played. Button presses go in as input overrides and need
// frames to take effect, while a finger's tap is handed straight to the UI. The table tests run
// their cases in one world, so each case ends by destroying its menu, lifting the pause and
// running a frame before the next menu is made.
class MenuScreenTest : public GameWorld {
protected:
    // The screen size, the input overrides and the two instance pointers are static and outlive a
    // test. The pointers are cleared before a menu is made, so that none left from an earlier
    // test's world is taken for this one's.
    MenuScreenTest() {
        engine::Screen::SetSize(1280, 720);
        engine::Input::ClearOverrides();
        PauseMenu::instance = nullptr;
        TitleMenu::instance = nullptr;
    }
    ~MenuScreenTest() override { engine::Input::ClearOverrides(); }

    // The title shows its first panel by itself, but the pause menu waits closed, so "Start" is
    // tapped to bring both to an open panel. The frame before the tap lets the new menu start. The
    // reference holds until the caller destroys the menu.
    MenuScreen& Make(const std::string& menu) {
        MenuScreen* m = nullptr;
        if (menu == "title") {
            m = &host.world().CreateGameObject("Title").AddComponent<TitleMenu>();
            Frame();
        } else {
            m = &PauseMenu::CreateForRun(host.world());
            Frame();
            Tap("Start");
        }
        return *m;
    }
    // One frame sees the button down and one sees it up again. Without the second, two taps in a
    // row, as in "B", "B", would look like one long hold and go back a single page.
    void Tap(const char* button) {
        engine::Input::SetButtonOverride(button, true);
        Frame();
        engine::Input::SetButtonOverride(button, false);
        Frame();
    }
    // The button on screen with this label.
    Button* Shown(const std::string& label) const {
        // Labels repeat between pages (both the settings and the controls have a Back), so a name
        // alone is not enough: the button must be active and enabled too. The result is null when
        // no such button shows, which callers check.
        std::vector<Button*> all;
        const_cast<engine::Host&>(host).world().FindObjectsOfType(all);
        for (Button* b : all)
            if (b->gameObject().name == label && b->isActiveAndEnabled()) return b;
        return nullptr;
    }
    static engine::Vector2 Centre(const Button& b) {
        // Corners 0 and 2 lie diagonally opposite, so their mean is the middle: (100, 50) and
        // (300, 90) give (200, 70).
        engine::Vector3 c[4];
        b.GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    // The event is queued with the input rather than dispatched to the UI, so it reaches the
    // button only in the frame that follows.
    void Hover(const Button& b) {
        engine::Input::InjectPointer({PointerEvent::k_mousePointerId, PointerEvent::Phase::Hover, Centre(b)});
        Frame();
    }
    // Focuses a button as the stick would and presses it with "A".
    void Choose(const std::string& label) {
        // A failed ASSERT leaves this helper only, not the test that called it: the test goes on,
        // already marked as failed.
        Button* b = Shown(label);
        ASSERT_NE(b, nullptr) << label;
        ui.SetFocus(b);
        Tap("A");
    }
    // "none" stands for no focus, so a comparison fails with a readable text instead of following
    // a null pointer.
    std::string Focused() const {
        Button* b = ui.focus();
        return b ? b->gameObject().name : std::string("none");
    }

    // Both hold on to the base class's host, which is built before them and destroyed after them.
    engine::InputSystem input{host};
    engine::UISystem ui{host};
};

TEST_F(MenuScreenTest, TheMouseOverAButtonFocusesItOnEveryPanel) {
    struct Case {
        const char* name;
        const char* menu;               // "title" or "pause"
        std::vector<std::string> reach; // buttons pressed on the way to the panel
        std::vector<std::string> hover; // in this order, each focused in turn
    };
    // The title opens with Play focused and the pause panel with Resume, so their lists begin with
    // another button: the first hover has to move the focus to pass.
    const Case cases[] = {
        {.name = "the title", .menu = "title", .hover = {"Settings", "Play", "Playground", "Roof"}},
        {.name = "the title's settings",
         .menu = "title",
         .reach = {"Settings"},
         .hover = {"Back", "Fullscreen", "+", "-", "Sound", "Controls", "Frame times"}},
        {.name = "the controls page", .menu = "title", .reach = {"Settings", "Controls"}, .hover = {"Back"}},
        {.name = "the pause panel", .menu = "pause", .hover = {"Title", "Restart", "Settings", "Resume"}},
        {.name = "the pause menu's settings",
         .menu = "pause",
         .reach = {"Settings"},
         .hover = {"Controls", "Sound", "Back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuScreen& menu = Make(c.menu);
        for (const std::string& b : c.reach)
            Choose(b);
        // Taken after the presses that lead to the page, so the check below compares with the page
        // hovered over, not with the menu's first panel.
        const std::string panel = menu.panel();
        for (const std::string& label : c.hover) {
            SCOPED_TRACE(label);
            Button* b = Shown(label);
            ASSERT_NE(b, nullptr);
            Hover(*b);
            EXPECT_EQ(Focused(), label);
        }
        EXPECT_EQ(menu.panel(), panel) << "a hover presses nothing";
        host.world().Destroy(menu.gameObject());
        // A pause case leaves the world paused, and the next case builds its menu in the same
        // world.
        host.world().RequestPause(false);
        Frame();
    }
}

TEST_F(MenuScreenTest, BackPutsTheFocusOnTheButtonThePageWasOpenedFrom) {
    struct Case {
        const char* name;
        const char* menu;
        std::vector<std::string> presses; // "B" goes back; any other is the label of a button to press
        const char* panel;
        const char* focus;
    };
    // Going back twice shows that each page keeps its own opener: from the controls, the first "B"
    // lands on the settings with Controls focused, the second on the title with Settings focused.
    const Case cases[] = {
        {.name = "title, settings, B",
         .menu = "title",
         .presses = {"Settings", "B"},
         .panel = "title",
         .focus = "Settings"},
        {.name = "settings, controls, B",
         .menu = "title",
         .presses = {"Settings", "Controls", "B"},
         .panel = "settings",
         .focus = "Controls"},
        {.name = "settings, controls, its Back button",
         .menu = "title",
         .presses = {"Settings", "Controls", "Back"},
         .panel = "settings",
         .focus = "Controls"},
        {.name = "controls, then back twice",
         .menu = "title",
         .presses = {"Settings", "Controls", "B", "B"},
         .panel = "title",
         .focus = "Settings"},
        {.name = "settings' own Back",
         .menu = "title",
         .presses = {"Settings", "Back"},
         .panel = "title",
         .focus = "Settings"},
        {.name = "pause, settings, B",
         .menu = "pause",
         .presses = {"Settings", "B"},
         .panel = "pause",
         .focus = "Settings"},
        {.name = "pause, settings, controls, B",
         .menu = "pause",
         .presses = {"Settings", "Controls", "B"},
         .panel = "settings",
         .focus = "Controls"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuScreen& menu = Make(c.menu);
        for (const std::string& p : c.presses)
            if (p == "B")
                Tap("B");
            else
                Choose(p);
        EXPECT_EQ(menu.panel(), c.panel);
        EXPECT_EQ(Focused(), c.focus);
        host.world().Destroy(menu.gameObject());
        host.world().RequestPause(false);
        Frame();
    }
}

TEST_F(MenuScreenTest, EveryMenuButtonClicksWhenPressed) {
    struct Case {
        const char* name;
        const char* menu;
        std::vector<std::string> reach;
        const char* press;
        bool tap; // a finger's tap, else "A" on the focus
    };
    // A case that leaves out tap gets false and is pressed with "A"; one that leaves out reach
    // presses a button on the menu's first panel.
    const Case cases[] = {
        {.name = "title: Settings by A", .menu = "title", .press = "Settings"},
        {.name = "title: Settings by a tap", .menu = "title", .press = "Settings", .tap = true},
        {.name = "settings: the volume's +", .menu = "title", .reach = {"Settings"}, .press = "+"},
        {.name = "settings: Sound", .menu = "title", .reach = {"Settings"}, .press = "Sound", .tap = true},
        {.name = "controls: Back", .menu = "title", .reach = {"Settings", "Controls"}, .press = "Back"},
        {.name = "pause: Resume", .menu = "pause", .press = "Resume"},
        {.name = "pause: Settings by a tap", .menu = "pause", .press = "Settings", .tap = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuScreen& menu = Make(c.menu);
        for (const std::string& b : c.reach)
            Choose(b);
        Button* b = Shown(c.press);
        ASSERT_NE(b, nullptr);
        const std::string before = menu.panel();
        // The presses on the way here click as well, so the history is emptied just before the
        // press under test.
        engine::Audio::ClearHistory();
        if (c.tap) {
            // Down and up at the same point make a tap. Pointer 0 is a finger, and no frame is
            // needed before the sounds are read.
            ui.Dispatch({0, PointerEvent::Phase::Down, Centre(*b)});
            ui.Dispatch({0, PointerEvent::Phase::Up, Centre(*b)});
        } else {
            ui.SetFocus(b);
            Tap("A");
        }
        std::vector<std::string> clips;
        // A sound without a clip becomes "?", which fails the comparison below instead of
        // crashing.
        for (const engine::PlayedSound& s : engine::Audio::history())
            clips.push_back(s.clip ? s.clip->path() : "?");
        ASSERT_TRUE(MenuScreen::ClickSound());
        // Comparing the whole list catches a missing click, a doubled one and a wrong clip alike.
        EXPECT_EQ(clips, (std::vector<std::string>{MenuScreen::ClickSound()->path()}));
        // A click alone would not show that the button works. Settings, Back and Resume change the
        // panel, while + and Sound stay on the settings, so those two are excused.
        EXPECT_TRUE(menu.panel() != before || std::string(c.press) == "+" || std::string(c.press) == "Sound")
            << "the press did what the button does";
        host.world().Destroy(menu.gameObject());
        host.world().RequestPause(false);
        Frame();
    }
}

// "Start" is not tapped here, so the pause panel can only have come from the corner button.
TEST_F(MenuScreenTest, ThePauseButtonClicksAndOpensThePause) {
    PauseMenu& menu = PauseMenu::CreateForRun(host.world());
    Frame();
    Button* corner = Shown("Pause Button");
    ASSERT_NE(corner, nullptr);
    engine::Audio::ClearHistory();
    ui.Dispatch({0, PointerEvent::Phase::Down, Centre(*corner)});
    ui.Dispatch({0, PointerEvent::Phase::Up, Centre(*corner)});
    // Asserted, not expected, because the next line reads the first entry.
    ASSERT_EQ(engine::Audio::history().size(), 1u);
    EXPECT_EQ(engine::Audio::history()[0].clip.get(), MenuScreen::ClickSound().get());
    EXPECT_EQ(menu.panel(), "pause");
}

} // namespace
} // namespace game::testing
