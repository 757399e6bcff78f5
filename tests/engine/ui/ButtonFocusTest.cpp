// Buttons and the UI's focus: the named stick and d-pad move the focus to the nearest button that way, "A"
// presses the focused one, a click presses the one it went down and came up on, and while the world is
// paused only the menus' layer takes pointers and focus (an up still reaches what it went down on). The
// mouse moving over a button focuses it; a click sounds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/data/Assets.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Host.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/UITestWorld.h"

namespace engine {
namespace {

constexpr float k_dt = 1.0f / 60.0f;

// Each test gets its own host, input and UI, but Screen and Input hold static state that outlives
// a test, so the destructor puts both back for whichever test runs next in the process.
class ButtonFocusTest : public ::testing::Test {
protected:
    ButtonFocusTest() {
        Screen::SetSize(1280, 720);
        // Overrides are cleared on the way in as well, so a control left pushed elsewhere cannot
        // move the focus in the first frame.
        Input::ClearOverrides();
        // Made before any button, since Add parents its objects to this one.
        canvasObject = &host.world().CreateGameObject("Canvas");
        canvasObject->AddComponent<Canvas>();
    }
    ~ButtonFocusTest() override {
        Input::ClearOverrides();
        Screen::SetSize(Screen::k_defaultWidth, Screen::k_defaultHeight);
    }

    // A button whose rectangle's bottom-left corner is 'corner' (canvas units = pixels at 1280x720); a
    // click adds its name to 'pressed'.
    Button& Add(const std::string& name, Vector2 corner, bool menuLayer = true) {
        GameObject& go = host.world().CreateGameObject(name);
        go.transform().SetParent(&canvasObject->transform(), false);
        auto& r = go.AddComponent<RectTransform>();
        // With anchors and pivot all at the parent's bottom-left, anchoredPosition is the corner
        // itself. A button added at (500, 500) covers 500..700 by 500..550, so (600, 525) is its
        // centre; the pointer positions in the tests follow from this.
        r.anchorMin = r.anchorMax = r.pivot = Vector2{0, 0};
        r.anchoredPosition = corner;
        r.sizeDelta = {200, 50};
        go.AddComponent<Image>();
        auto& b = go.AddComponent<Button>();
        // This flag is what puts a button on the menus' layer: with it off, the button is left out
        // of pointers and focus while the world is paused.
        b.updateWhenPaused = menuLayer;
        // The name is captured by copy because the parameter is a reference that may be gone by
        // the time a click comes.
        b.onClick.AddListener([this, name] { pressed.push_back(name); });
        return b;
    }
    void Frame() { host.Frame(k_dt); }
    // A push of a named control to 'value' for one frame, then back to rest for one.
    void Push(const char* axis, float value) {
        // The frame at rest is part of the push: a control that stays over counts as held and does
        // not move the focus again, so two pushes the same way need a return to zero between them.
        Input::SetAxisOverride(axis, value);
        Frame();
        Input::SetAxisOverride(axis, 0.0f);
        Frame();
    }
    void PressA() {
        // Down for one frame and up for the next, so that a later call is a new press and not a
        // continued one.
        Input::SetButtonOverride("A", true);
        Frame();
        Input::SetButtonOverride("A", false);
        Frame();
    }
    // Gives a name rather than a pointer, so a failed comparison prints which button had the
    // focus; no focus reads as "none".
    std::string Focused() const {
        Button* b = ui.focus();
        return b ? b->gameObject().name : std::string("none");
    }

    // The order of these members matters: input and ui are built on host, so it must come first
    // and is destroyed last. Input stands before ui so that a frame's input is there when the UI
    // takes its step.
    Host host;
    InputSystem input{host};
    UISystem ui{host};
    GameObject* canvasObject = nullptr;
    std::vector<std::string> pressed;
};

TEST_F(ButtonFocusTest, TheStickAndTheDPadMoveTheFocusAndAPressesTheFocusedButton) {
    // A column of three, and a button to the right of the middle one.
    Add("Top", {500, 500});
    Add("Middle", {500, 400});
    Add("Bottom", {500, 300});
    Add("Right", {800, 400});
    Frame();
    // The focus is set by hand so that the first step has a known start; from Top, one push down
    // must give Middle.
    ui.SetFocus(host.world().Find("Top")->GetComponent<Button>());
    struct Step {
        const char* name;
        const char* axis;
        float value;
        const char* focus;
    };
    // The steps build on one another: each starts from the focus the one before left, so
    // reordering them changes what is expected. In the push to the right, Middle's centre is (600,
    // 425); Bottom's is 100 units away and Right's is 300, yet Right wins because it lies in the
    // direction pushed.
    const Step steps[] = {
        {.name = "stick down", .axis = "LeftThumbVertical", .value = -1.0f, .focus = "Middle"},
        {.name = "d-pad down", .axis = "DPadVertical", .value = -1.0f, .focus = "Bottom"},
        {.name = "nothing further down", .axis = "DPadVertical", .value = -1.0f, .focus = "Bottom"},
        {.name = "stick up", .axis = "LeftThumbVertical", .value = 1.0f, .focus = "Middle"},
        {.name = "right along the row, not the nearer row below",
         .axis = "DPadHorizontal",
         .value = 1.0f,
         .focus = "Right"},
        {.name = "back left", .axis = "LeftThumbHorizontal", .value = -1.0f, .focus = "Middle"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Push(s.axis, s.value);
        EXPECT_EQ(Focused(), s.focus);
    }
    Input::SetAxisOverride("LeftThumbVertical", -1.0f);
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(Focused(), "Bottom") << "a held stick moves the focus once";
    Input::SetAxisOverride("LeftThumbVertical", 0.0f);
    Frame();
    PressA();
    // The list holds the clicks of the whole test, so a single entry also shows that moving the
    // focus about clicked nothing.
    EXPECT_EQ(pressed, (std::vector<std::string>{"Bottom"}));
}

TEST_F(ButtonFocusTest, AClickPressesTheButtonOnlyWhenThePointerComesUpOverIt) {
    Add("Play", {500, 500});
    Frame();
    // Dispatch acts at once, so the focus can be checked without running a frame. Pointer -1 is
    // the mouse, 0 and up are fingers.
    ui.Dispatch({-1, PointerEvent::Phase::Down, {600, 525}});
    EXPECT_EQ(Focused(), "Play") << "a pointer down focuses the button";
    ui.Dispatch({-1, PointerEvent::Phase::Up, {600, 525}});
    ui.Dispatch({0, PointerEvent::Phase::Down, {600, 525}});
    ui.Dispatch({0, PointerEvent::Phase::Up, {100, 100}}); // dragged off before lifting
    // Two presses went down on Play but one entry is expected: the finger's up at (100, 100) is
    // outside 500..700 by 500..550.
    EXPECT_EQ(pressed, (std::vector<std::string>{"Play"}));
}

TEST_F(ButtonFocusTest, WhilePausedOnlyTheMenusLayerTakesPointersAndFocus) {
    Button& level = Add("Level", {100, 100}, false);
    Add("Resume", {500, 500}, true);
    // A bare pointer handler standing for a control of the level. It covers 900..1000 by 100..200,
    // so the finger at (950, 150) goes down in its middle.
    test::PointerRecorder* held =
        &host.world().CreateGameObject("Stick").AddComponent<test::PointerRecorder>();
    {
        // The block keeps this name local; 'stick' is used again below for the phases received.
        GameObject& stick = held->gameObject();
        stick.transform().SetParent(&canvasObject->transform(), false);
        auto& r = stick.AddComponent<RectTransform>();
        r.anchorMin = r.anchorMax = r.pivot = Vector2{0, 0};
        r.anchoredPosition = {900, 100};
        r.sizeDelta = {100, 100};
    }
    // The log is shared by all tests of the process, and this fixture does not empty it, so
    // records of earlier tests would otherwise be counted here.
    test::PointerLog().clear();
    Frame();
    ui.Dispatch({1, PointerEvent::Phase::Down, {950, 150}}); // a finger on the stick before the pause
    // A pause is requested, then a frame is run before anything below relies on it.
    host.world().RequestPause(true);
    Frame();
    ui.SetFocus(&level);
    EXPECT_EQ(Focused(), "none") << "a level button cannot hold the focus while paused";
    // Inside Level, which covers 100..300 by 100..150: the same tap would click it if the world
    // were running.
    ui.Dispatch({0, PointerEvent::Phase::Down, {150, 125}});
    ui.Dispatch({0, PointerEvent::Phase::Up, {150, 125}});
    ui.Dispatch({-1, PointerEvent::Phase::Down, {600, 525}});
    ui.Dispatch({-1, PointerEvent::Phase::Up, {600, 525}});
    ui.Dispatch({1, PointerEvent::Phase::Drag, {960, 150}});
    ui.Dispatch({1, PointerEvent::Phase::Up, {960, 150}});
    EXPECT_EQ(pressed, (std::vector<std::string>{"Resume"}));
    std::vector<PointerEvent::Phase> stick;
    // One recorder exists in this world, so the phases alone tell the whole story of the held
    // finger.
    for (const test::PointerRecord& r : test::PointerLog())
        stick.push_back(r.phase);
    EXPECT_EQ(stick, (std::vector<PointerEvent::Phase>{PointerEvent::Phase::Down, PointerEvent::Phase::Up}))
        << "no drag reaches the level while paused, but its up does, so nothing stays held";
}

TEST_F(ButtonFocusTest, TheMouseMovingOverAButtonFocusesItAndOnlyThen) {
    Add("Play", {500, 500});
    Add("Settings", {500, 400});
    Button& corner = Add("Pause", {1000, 600});
    // Pause covers 1000..1200 by 600..650 and can be clicked, but a hover at its centre must leave
    // the focus where it was.
    corner.takesFocus = false;
    Button& level = Add("Level", {100, 100}, false);
    Frame();
    ui.SetFocus(host.world().Find("Play")->GetComponent<Button>());
    struct Step {
        const char* name;
        PointerEvent event;
        bool paused;
        const char* focus;
    };
    // The focus carries over from step to step, so a step that expects no change is checked
    // against the last one that made a change. The point (600, 425) on Settings comes three times:
    // a mouse hover there takes the focus, a finger's drag does not. Steps that leave out 'paused'
    // run unpaused.
    const Step steps[] = {
        {.name = "over Settings", .event = {-1, PointerEvent::Phase::Hover, {600, 425}}, .focus = "Settings"},
        {.name = "beside the menu: the focus stays",
         .event = {-1, PointerEvent::Phase::Hover, {50, 700}},
         .focus = "Settings"},
        {.name = "back over Play", .event = {-1, PointerEvent::Phase::Hover, {520, 540}}, .focus = "Play"},
        {.name = "a button that takes no focus",
         .event = {-1, PointerEvent::Phase::Hover, {1100, 625}},
         .focus = "Play"},
        {.name = "a finger dragged over a button",
         .event = {0, PointerEvent::Phase::Drag, {600, 425}},
         .focus = "Play"},
        {.name = "a level button while paused",
         .event = {-1, PointerEvent::Phase::Hover, {150, 125}},
         .paused = true,
         .focus = "Play"},
        {.name = "a menu button while paused",
         .event = {-1, PointerEvent::Phase::Hover, {600, 425}},
         .paused = true,
         .focus = "Settings"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // The change of pause gets a frame of its own, so the hover that follows is judged wholly
        // in the new state.
        if (host.world().paused() != s.paused) {
            host.world().RequestPause(s.paused);
            Frame();
        }
        // Goes in through the input instead of Dispatch, so it reaches the UI during the next
        // frame, as a real mouse move would.
        Input::InjectPointer(s.event);
        Frame();
        EXPECT_EQ(Focused(), s.focus);
    }
    EXPECT_TRUE(pressed.empty()) << "a hover presses nothing";
    // The last step left the world paused, and a level button could not be given the focus below
    // until that ends.
    host.world().RequestPause(false);
    Frame();
    ui.SetFocus(&level);
    Input::InjectPointer({-1, PointerEvent::Phase::Hover, {600, 525}});
    Frame();
    EXPECT_EQ(Focused(), "Play") << "the mouse takes the focus from any button";
}

TEST_F(ButtonFocusTest, EveryWayOfClickingPlaysTheClickSound) {
    std::string error;
    Ref<AudioClip> clip = Assets::Load<AudioClip>("sounds/button.wav", &error);
    ASSERT_TRUE(clip) << error;
    Button& play = Add("Play", {500, 500});
    play.clickSound = clip;
    play.submitButton = "Start";
    Button& silent = Add("Silent", {500, 300});
    Frame();
    struct Way {
        const char* name;
        std::function<void()> click;
        bool interactable;
        int sounds;
    };
    // The rows run in order on the same two buttons, and the lambdas refer to this test's locals.
    // 'sounds' is what one click of that kind must add to the history.
    const Way ways[] = {
        {.name = "a tap",
         .click =
             [&] {
                 ui.Dispatch({0, PointerEvent::Phase::Down, {600, 525}});
                 ui.Dispatch({0, PointerEvent::Phase::Up, {600, 525}});
             },
         .interactable = true,
         .sounds = 1},
        {.name = "A on the focus",
         .click =
             [&] {
                 ui.SetFocus(&play);
                 PressA();
             },
         .interactable = true,
         .sounds = 1},
        {.name = "its submit button",
         .click =
             [&] {
                 Input::SetButtonOverride("Start", true);
                 Frame();
                 Input::SetButtonOverride("Start", false);
                 Frame();
             },
         .interactable = true,
         .sounds = 1},
        {.name = "a tap dragged off",
         .click =
             [&] {
                 ui.Dispatch({0, PointerEvent::Phase::Down, {600, 525}});
                 ui.Dispatch({0, PointerEvent::Phase::Up, {100, 100}});
             },
         .interactable = true,
         .sounds = 0},
        {.name = "not interactable", .click = [&] { play.Click(); }, .interactable = false, .sounds = 0},
        {.name = "a button without a sound",
         .click = [&] { silent.Click(); },
         .interactable = true,
         .sounds = 0},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        // Set anew for each row, because the row that turns it off would otherwise silence the
        // ones after it. It concerns Play alone; Silent keeps its own setting.
        play.interactable = w.interactable;
        // Emptied before the click, so that what is counted below comes from this row and no
        // other.
        Audio::ClearHistory();
        w.click();
        int sounds = 0;
        for (const PlayedSound& p : Audio::history())
            sounds += p.clip.get() == clip.get();
        EXPECT_EQ(sounds, w.sounds);
        // Compared with the full history too: a second, different clip would pass the count above
        // but not this.
        EXPECT_EQ(int(Audio::history().size()), w.sounds) << "nothing else sounds";
    }
    // Three rows click Play; the dragged tap and the click while not interactable add nothing.
    // Silent is listed although it played nothing, so a missing sound does not hold back the click
    // itself.
    EXPECT_EQ(pressed, (std::vector<std::string>{"Play", "Play", "Play", "Silent"}));
}

} // namespace
} // namespace engine
