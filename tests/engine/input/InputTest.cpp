// Named input from synthetic SDL events: keys, a virtual game controller, mouse and fingers, scripted
// overrides, and the bindings file.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/data/Assets.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Host.h"
#include "engine/scene/Debug.h"

namespace engine {
namespace {

constexpr float k_dt = 1.0f / 60.0f;

// A host with an input system over SDL's event loop and controller support, no window.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // There is no window here to hold the focus, and SDL drops joystick input for a program in
        // the background unless this hint is set. It goes before SDL_Init, so it is in force when
        // the controller support starts.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        // The bindings and the screen size live in Input's static state and could still be those
        // of an earlier test. The pointer positions expected below are worked out from 800 x 600.
        Input::ResetBindings();
        Input::SetScreenSize(800, 600);
        // SDL has to be running before the input system is built, and the host has to exist for it
        // to attach to.
        m_host = std::make_unique<Host>();
        m_input = std::make_unique<InputSystem>(*m_host);
    }
    // Takes things down in the reverse order: the joystick is closed before its device is
    // detached, the input system goes before the host it was built on, and SDL_Quit comes last
    // because the steps before it still use SDL. Overrides and bindings outlive the host, so they
    // are cleared by hand.
    void TearDown() override {
        if (m_joystick) SDL_JoystickClose(m_joystick);
        if (m_virtualIndex >= 0) SDL_JoystickDetachVirtual(m_virtualIndex);
        m_input.reset();
        m_host.reset();
        Input::ClearOverrides();
        Input::ResetBindings();
        SDL_Quit();
    }

    // Events pushed before this call are handled in it, so a test pushes, runs a frame and then
    // reads.
    void Frame() { m_host->Frame(k_dt); }

    // Only the scancode is filled in, so a control reacts by the key's place on the keyboard, not
    // by the character it types. Inside the fixture this name hides the enum, which is why the
    // tests write engine::Key.
    static void Key(SDL_Scancode sc, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = sc;
        // SDL_PushEvent gives 1 for a queued event, 0 for one a filter dropped and a negative
        // number on an error, so only 1 will do.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Positions are fractions of the window, 0 to 1 from the top-left corner. The touch device is
    // the same for all fingers, so only the finger id tells them apart.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Left button only; the test that needs the right one builds its event itself.
    static void MouseButton(bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // SDL reports the position and the distance moved separately, and nothing here makes them
    // agree. Pointer events use the position, the right stick uses the distance.
    static void MouseMove(int x, int y, int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // A virtual controller with every standard axis and button, opened through SDL's game-controller layer.
    void AttachController() {
        // The 0 is the number of hats: the D-pad comes through as four of the buttons.
        m_virtualIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                   SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(m_virtualIndex, 0) << SDL_GetError();
        m_joystick = SDL_JoystickOpen(m_virtualIndex);
        ASSERT_NE(m_joystick, nullptr) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(m_virtualIndex)) << "the virtual joystick has no controller mapping";
        // An untouched virtual axis sits at 0, the middle of its range, which SDL would report as
        // a trigger pulled halfway. Setting both to PadAxis's 0 sends -32768, fully released.
        PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
        PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
        // Lets the input system notice the controller and take in the released triggers, so the
        // test's own first frame starts from rest.
        Frame();
        ASSERT_EQ(Input::controllerCount(), 1);
    }
    // Sticks take -32768..32767. Triggers take 0..32767 like a controller's; the virtual joystick's axis
    // spans the whole range, which SDL's mapping folds onto the trigger's, so they are spread out here.
    void PadAxis(SDL_GameControllerAxis a, Sint16 v) {
        bool trigger = a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        // For a trigger, 0 becomes -32768 and 32767 becomes 32766, one short of the end of the
        // range. A pull of 0.62, which is 20315, becomes 7862.
        int raw = trigger ? int(v) * 2 - 32768 : int(v);
        // The clamp is done on the int, before the cast, because a trigger value below 0 would
        // double to something a Sint16 can't hold.
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(m_joystick, a, Sint16(std::clamp(raw, -32768, 32767))), 0);
    }
    // The virtual device remembers the state, so a button stays down over later frames until it is
    // released here.
    void PadButton(SDL_GameControllerButton b, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(m_joystick, b, down ? 1 : 0), 0);
    }

    std::unique_ptr<Host> m_host;
    std::unique_ptr<InputSystem> m_input;
    // -1 means no controller was attached, and TearDown then has nothing to detach.
    int m_virtualIndex = -1;
    SDL_Joystick* m_joystick = nullptr;
};

// Held, down and up of one name over the frames of a press that lasts `heldFrames`.
struct EdgeTrace {
    bool held, down, up;
};
// Reads all three at once, so a test states the full state of a control and not just the part it
// is about.
EdgeTrace Read(const char* name) {
    return {Input::GetButton(name), Input::GetButtonDown(name), Input::GetButtonUp(name)};
}
// Each part is checked by itself with EXPECT, so a failure names the part that is wrong and the
// others are still compared.
void ExpectEdges(const char* name, EdgeTrace expected) {
    EdgeTrace got = Read(name);
    EXPECT_EQ(got.held, expected.held) << name << " held";
    EXPECT_EQ(got.down, expected.down) << name << " down";
    EXPECT_EQ(got.up, expected.up) << name << " up";
}

TEST_F(InputTest, DefaultKeysDriveTheNamedControls) {
    struct Case {
        const char* name;
        SDL_Scancode key;
        const char* control;
        float value;
    };
    // The value is the sign of the side the key is bound to: on one axis D gives 1 and the left
    // arrow -1. Controls that act as buttons read 1.
    const Case cases[] = {
        {.name = "D pushes the left stick right",
         .key = SDL_SCANCODE_D,
         .control = "LeftThumbHorizontal",
         .value = 1.0f},
        {.name = "left arrow pushes it left",
         .key = SDL_SCANCODE_LEFT,
         .control = "LeftThumbHorizontal",
         .value = -1.0f},
        {.name = "W pushes the left stick up",
         .key = SDL_SCANCODE_W,
         .control = "LeftThumbVertical",
         .value = 1.0f},
        {.name = "S pulls it down", .key = SDL_SCANCODE_S, .control = "LeftThumbVertical", .value = -1.0f},
        {.name = "L turns the right stick right",
         .key = SDL_SCANCODE_L,
         .control = "RightThumbHorizontal",
         .value = 1.0f},
        {.name = "K pulls the right stick down",
         .key = SDL_SCANCODE_K,
         .control = "RightThumbVertical",
         .value = -1.0f},
        {.name = "keypad 4 is the pad's left",
         .key = SDL_SCANCODE_KP_4,
         .control = "DPadHorizontal",
         .value = -1.0f},
        {.name = "left ctrl squeezes the left trigger",
         .key = SDL_SCANCODE_LCTRL,
         .control = "LeftTrigger",
         .value = 1.0f},
        {.name = "space is A", .key = SDL_SCANCODE_SPACE, .control = "A", .value = 1.0f},
        {.name = "left shift is X (run)", .key = SDL_SCANCODE_LSHIFT, .control = "X", .value = 1.0f},
        {.name = "escape is Start", .key = SDL_SCANCODE_ESCAPE, .control = "Start", .value = 1.0f},
        {.name = "backspace is Back", .key = SDL_SCANCODE_BACKSPACE, .control = "Back", .value = 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Key(c.key, true);
        Frame();
        EXPECT_FLOAT_EQ(Input::GetAxis(c.control), c.value);
        // Holds for the rows at -1 too: a control counts as held by how far it is pushed, in
        // whichever direction.
        ExpectEdges(c.control, {true, true, false});
        // Each row lets its key go again, so the next one starts from rest even when it uses the
        // same control.
        Key(c.key, false);
        Frame();
        EXPECT_FLOAT_EQ(Input::GetAxis(c.control), 0.0f);
        ExpectEdges(c.control, {false, false, true});
    }
}

TEST_F(InputTest, EdgesLastExactlyOneFrame) {
    Key(SDL_SCANCODE_SPACE, true);
    Frame();
    ExpectEdges("A", {true, true, false});
    // Several frames with no new event: held stays and the down edge doesn't come back.
    for (int i = 0; i < 3; ++i) {
        Frame();
        ExpectEdges("A", {true, false, false});
    }
    Key(SDL_SCANCODE_SPACE, false);
    Frame();
    ExpectEdges("A", {false, false, true});
    Frame();
    ExpectEdges("A", {false, false, false});
}

TEST_F(InputTest, ATapInsideOneFrameStillGivesBothEdges) {
    // Both events are waiting before the frame runs. The press is reported in that frame and the
    // release put off to the next, so code that looks once a frame can't miss a quick tap.
    Key(SDL_SCANCODE_SPACE, true);
    Key(SDL_SCANCODE_SPACE, false);
    Frame();
    ExpectEdges("A", {true, true, false});
    Frame();
    ExpectEdges("A", {false, false, true});
}

TEST_F(InputTest, OppositeKeysCancelAndTwoKeysOnOneSideReadOne) {
    // D and the right arrow are both on the positive side, and together they read 1, not 2.
    Key(SDL_SCANCODE_D, true);
    Key(SDL_SCANCODE_RIGHT, true);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("LeftThumbHorizontal"), 1.0f);
    // One side against the other gives 1 - 1 = 0. The control then isn't held either, although
    // three of its keys are down.
    Key(SDL_SCANCODE_A, true);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("LeftThumbHorizontal"), 0.0f);
    EXPECT_FALSE(Input::GetButton("LeftThumbHorizontal"));
}

TEST_F(InputTest, KeyQueriesForDebugToggles) {
    Key(SDL_SCANCODE_F3, true);
    Frame();
    // These calls ask about the key itself, without going through a named control, and follow the
    // same rule as buttons: an edge for one frame, held until release.
    EXPECT_TRUE(Input::KeyDown(engine::Key::F3));
    EXPECT_TRUE(Input::GetKey(engine::Key::F3));
    Frame();
    EXPECT_FALSE(Input::KeyDown(engine::Key::F3));
    EXPECT_TRUE(Input::GetKey(engine::Key::F3));
    Key(SDL_SCANCODE_F3, false);
    Frame();
    EXPECT_TRUE(Input::KeyUp(engine::Key::F3));
    EXPECT_FALSE(Input::GetKey(engine::Key::F3));
}

TEST_F(InputTest, KeyNamesRoundTrip) {
    // Every value from 1 up to Count must have a name of its own, because two keys sharing a name
    // couldn't both come back as themselves.
    for (int i = 1; i < int(engine::Key::Count); ++i) {
        auto k = engine::Key(i);
        EXPECT_EQ(Input::KeyFromName(Input::KeyName(k)), k) << Input::KeyName(k);
    }
    // A name that belongs to no key gives None.
    EXPECT_EQ(Input::KeyFromName("Spacebar"), engine::Key::None);
}

TEST_F(InputTest, ControllerSticksTriggersAndButtonsMapToNames) {
    AttachController();
    struct Case {
        const char* name;
        SDL_GameControllerAxis axis;
        // In PadAxis's terms: a trigger runs from 0 to 32767, a stick from -32768.
        Sint16 raw;
        const char* control;
        float value;
    };
    // Dead zone 0.2 on the sticks: a push of 0.6 reads (0.6 - 0.2) / 0.8 = 0.5.
    const Case axes[] = {
        {.name = "stick right",
         .axis = SDL_CONTROLLER_AXIS_LEFTX,
         .raw = 32767,
         .control = "LeftThumbHorizontal",
         .value = 1.0f},
        {.name = "stick left, partway",
         .axis = SDL_CONTROLLER_AXIS_LEFTX,
         .raw = Sint16(-0.6f * 32767),
         .control = "LeftThumbHorizontal",
         .value = -0.5f},
        {.name = "resting stick inside the dead zone",
         .axis = SDL_CONTROLLER_AXIS_LEFTX,
         .raw = 5000,
         .control = "LeftThumbHorizontal",
         .value = 0.0f},
        {.name = "stick pushed away (SDL's y is down)",
         .axis = SDL_CONTROLLER_AXIS_LEFTY,
         .raw = -32768,
         .control = "LeftThumbVertical",
         .value = 1.0f},
        {.name = "right stick down",
         .axis = SDL_CONTROLLER_AXIS_RIGHTY,
         .raw = 32767,
         .control = "RightThumbVertical",
         .value = -1.0f},
        {.name = "right stick right",
         .axis = SDL_CONTROLLER_AXIS_RIGHTX,
         .raw = 32767,
         .control = "RightThumbHorizontal",
         .value = 1.0f},
        {.name = "left trigger full",
         .axis = SDL_CONTROLLER_AXIS_TRIGGERLEFT,
         .raw = 32767,
         .control = "LeftTrigger",
         .value = 1.0f},
        {.name = "right trigger full",
         .axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
         .raw = 32767,
         .control = "RightTrigger",
         .value = 1.0f},
    };
    // A raw value of 5000 is about 0.15 of full travel, under the dead zone of 0.2, so it reads
    // exactly 0. Up and down change sign on the way, since SDL counts a stick pulled down as
    // positive.
    for (const Case& c : axes) {
        SCOPED_TRACE(c.name);
        PadAxis(c.axis, c.raw);
        Frame();
        // Turning 0.6 of full travel into a whole raw value cuts off a fraction, so the result is
        // only close to 0.5.
        EXPECT_NEAR(Input::GetAxis(c.control), c.value, 1e-3f);
        // Back to rest after each row, since several rows push the same stick.
        PadAxis(c.axis, 0);
        Frame();
        EXPECT_FLOAT_EQ(Input::GetAxis(c.control), 0.0f);
    }

    struct ButtonCase {
        SDL_GameControllerButton button;
        const char* control;
        float value;
    };
    // The D-pad's buttons drive two axes, so left reads -1 while up reads 1.
    const ButtonCase buttons[] = {
        {.button = SDL_CONTROLLER_BUTTON_A, .control = "A", .value = 1},
        {.button = SDL_CONTROLLER_BUTTON_B, .control = "B", .value = 1},
        {.button = SDL_CONTROLLER_BUTTON_X, .control = "X", .value = 1},
        {.button = SDL_CONTROLLER_BUTTON_Y, .control = "Y", .value = 1},
        {.button = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, .control = "RightBumper", .value = 1},
        {.button = SDL_CONTROLLER_BUTTON_LEFTSHOULDER, .control = "LeftBumper", .value = 1},
        {.button = SDL_CONTROLLER_BUTTON_RIGHTSTICK, .control = "RightThumb", .value = 1},
        {.button = SDL_CONTROLLER_BUTTON_LEFTSTICK, .control = "LeftThumb", .value = 1},
        {.button = SDL_CONTROLLER_BUTTON_START, .control = "Start", .value = 1},
        {.button = SDL_CONTROLLER_BUTTON_BACK, .control = "Back", .value = 1},
        {.button = SDL_CONTROLLER_BUTTON_DPAD_LEFT, .control = "DPadHorizontal", .value = -1},
        {.button = SDL_CONTROLLER_BUTTON_DPAD_UP, .control = "DPadVertical", .value = 1},
    };
    for (const ButtonCase& c : buttons) {
        SCOPED_TRACE(c.control);
        PadButton(c.button, true);
        Frame();
        EXPECT_FLOAT_EQ(Input::GetAxis(c.control), c.value);
        ExpectEdges(c.control, {true, true, false});
        // A second frame with the button still down, to show that a controller's down edge also
        // lasts one frame only.
        Frame();
        ExpectEdges(c.control, {true, false, false});
        PadButton(c.button, false);
        Frame();
        ExpectEdges(c.control, {false, false, true});
    }
}

TEST_F(InputTest, ATriggerCountsAsHeldPastHalfway) {
    AttachController();
    // Trigger dead zone 0.05: raw 0.43 reads 0.4, raw 0.62 reads 0.6.
    PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, Sint16(0.43f * 32767));
    // 0.4 is below the halfway mark, so the trigger has a value but doesn't count as held.
    Frame();
    EXPECT_NEAR(Input::GetAxis("LeftTrigger"), 0.4f, 1e-3f);
    EXPECT_FALSE(Input::GetButton("LeftTrigger"));
    PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, Sint16(0.62f * 32767));
    Frame();
    EXPECT_NEAR(Input::GetAxis("LeftTrigger"), 0.6f, 1e-3f);
    // The down edge belongs to the frame in which the value crosses halfway, not to the one in
    // which the trigger first moved.
    ExpectEdges("LeftTrigger", {true, true, false});
}

TEST_F(InputTest, KeyboardAndControllerTogetherTakeTheStrongerNotTheSum) {
    AttachController();
    // The stick reads -0.5 and the key 1. Added up they would give 0.5, but the one pushed further
    // wins, so the result is 1.
    PadAxis(SDL_CONTROLLER_AXIS_LEFTX, Sint16(-0.6f * 32767));
    Key(SDL_SCANCODE_D, true);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("LeftThumbHorizontal"), 1.0f);
    // The stick was never moved back, so once the key is up its -0.5 shows through again.
    Key(SDL_SCANCODE_D, false);
    Frame();
    EXPECT_NEAR(Input::GetAxis("LeftThumbHorizontal"), -0.5f, 1e-3f);
}

TEST_F(InputTest, OverridesBehaveLikeADevice) {
    // An override goes in at the next input update like a pressed key and stays until it is
    // changed, with the same edges as a real button.
    Input::SetButtonOverride("A", true);
    EXPECT_FALSE(Input::GetButton("A")) << "seen from the next input update, not at once";
    Frame();
    ExpectEdges("A", {true, true, false});
    Frame();
    ExpectEdges("A", {true, false, false});
    Input::SetButtonOverride("A", false);
    Frame();
    ExpectEdges("A", {false, false, true});

    Input::SetAxisOverride("LeftThumbVertical", 0.75f);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("LeftThumbVertical"), 0.75f);
    // An axis pushed to 0.75 counts as pressed as well, so it has edges like a button.
    ExpectEdges("LeftThumbVertical", {true, true, false});
    // A key at full travel is the stronger source while it is held.
    Key(SDL_SCANCODE_S, true);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("LeftThumbVertical"), -1.0f);
    Key(SDL_SCANCODE_S, false);
    Frame();
    // The override was only outweighed by the key, not replaced, so it is back without being set
    // again.
    EXPECT_FLOAT_EQ(Input::GetAxis("LeftThumbVertical"), 0.75f);
    Input::SetAxisOverride("LeftThumbVertical", 2.0f);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("LeftThumbVertical"), 1.0f) << "a script cannot push past full travel";
}

TEST_F(InputTest, AScriptMayUseANameTheBindingsLack) {
    // Checked first, so that the name really does come from the override below and not from the
    // bindings.
    EXPECT_FALSE(Input::IsDefined("Dash"));
    Input::SetButtonOverride("Dash", true);
    Frame();
    EXPECT_TRUE(Input::IsDefined("Dash"));
    ExpectEdges("Dash", {true, true, false});
}

TEST_F(InputTest, AnUnknownNameReadsNothingAndIsLoggedOnce) {
    Debug::SetEchoToStderr(false);
    // The lines are read without running another frame after this one, so the log still holds what
    // the reads below write.
    Frame();
    // Three different calls ask for the same misspelt name, but the log may mention it once only.
    // Otherwise a game asking in each frame would flood it.
    EXPECT_FLOAT_EQ(Input::GetAxis("Jumpp"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Jumpp"));
    EXPECT_FALSE(Input::GetButtonDown("Jumpp"));
    int mentions = 0;
    // Adds 1 for each line that holds the name, so a second report would make the count 2.
    for (const std::string& line : Debug::frameLines())
        mentions += line.find("Jumpp") != std::string::npos;
    Debug::SetEchoToStderr(true);
    EXPECT_EQ(mentions, 1);
}

TEST_F(InputTest, FingersBecomePointerEventsWithStableIdsAndYUp) {
    // Screen 800 x 600; SDL's finger positions are fractions of the window from its top-left corner.
    Finger(SDL_FINGERDOWN, 1001, 0.25f, 0.75f);
    Frame();
    ASSERT_EQ(Input::pointerEvents().size(), 1u);
    // A copy, since the next frame replaces the list.
    PointerEvent e = Input::pointerEvents()[0];
    EXPECT_EQ(e.pointerId, 0);
    EXPECT_EQ(e.phase, PointerEvent::Phase::Down);
    // 0.25 x 800 = 200 across, and (1 - 0.75) x 600 = 150 up from the bottom.
    EXPECT_FLOAT_EQ(e.position.x, 200.0f);
    EXPECT_FLOAT_EQ(e.position.y, 150.0f);

    // A second finger lands while the first drags; then the first lifts and a third takes its id.
    Finger(SDL_FINGERDOWN, 2002, 0.5f, 0.5f);
    Finger(SDL_FINGERMOTION, 1001, 0.30f, 0.70f);
    Frame();
    ASSERT_EQ(Input::pointerEvents().size(), 2u);
    // The list keeps the order in which the events came in: the second finger's landing was pushed
    // first. It gets id 1 because 0 is still in use.
    EXPECT_EQ(Input::pointerEvents()[0].pointerId, 1);
    EXPECT_EQ(Input::pointerEvents()[0].phase, PointerEvent::Phase::Down);
    EXPECT_EQ(Input::pointerEvents()[1].pointerId, 0);
    EXPECT_EQ(Input::pointerEvents()[1].phase, PointerEvent::Phase::Drag);
    // 0.30 x 800 = 240 and (1 - 0.70) x 600 = 180.
    EXPECT_FLOAT_EQ(Input::pointerEvents()[1].position.x, 240.0f);
    EXPECT_FLOAT_EQ(Input::pointerEvents()[1].position.y, 180.0f);

    Finger(SDL_FINGERUP, 1001, 0.30f, 0.70f);
    Finger(SDL_FINGERDOWN, 3003, 0.9f, 0.1f);
    Frame();
    ASSERT_EQ(Input::pointerEvents().size(), 2u);
    // Id 0 is free as soon as its finger lifts, so the third finger takes it within the same
    // frame. Both events carry the same id and only their order tells them apart, the Up before
    // the Down.
    EXPECT_EQ(Input::pointerEvents()[0].pointerId, 0);
    EXPECT_EQ(Input::pointerEvents()[0].phase, PointerEvent::Phase::Up);
    EXPECT_EQ(Input::pointerEvents()[1].pointerId, 0);
    EXPECT_EQ(Input::pointerEvents()[1].phase, PointerEvent::Phase::Down);

    Frame();
    EXPECT_TRUE(Input::pointerEvents().empty()) << "the list holds one frame's events only";

    // A finger that was never seen going down (it landed before the game started) is ignored.
    Finger(SDL_FINGERMOTION, 4004, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 4004, 0.5f, 0.5f);
    Frame();
    EXPECT_TRUE(Input::pointerEvents().empty());
}

TEST_F(InputTest, TheMouseIsPointerMinusOneAndDragsOnlyWhilePressedAndHoversOtherwise) {
    // With no button down these moves are hovers. Six SDL events go in and five pointer events
    // come out, since the first two moves merge into one.
    MouseMove(10, 10, 1, 1);
    MouseMove(40, 30, 30, 20); // one hover a frame: where the mouse ended before the press
    MouseButton(true, 100, 100);
    MouseMove(120, 90, 20, -10);
    MouseButton(false, 120, 90);
    MouseMove(130, 90, 10, 0);
    Frame();
    const auto& ev = Input::pointerEvents();
    // The press splits the hovers: the move after the release makes a new one and isn't merged
    // with the one before the press.
    const PointerEvent::Phase phases[] = {PointerEvent::Phase::Hover, PointerEvent::Phase::Down,
                                          PointerEvent::Phase::Drag, PointerEvent::Phase::Up,
                                          PointerEvent::Phase::Hover};
    ASSERT_EQ(ev.size(), std::size(phases));
    for (std::size_t i = 0; i < std::size(phases); ++i) {
        SCOPED_TRACE(i);
        // A mouse always has this one fixed id, so it can't clash with the fingers, which count up
        // from 0.
        EXPECT_EQ(ev[i].pointerId, PointerEvent::k_mousePointerId);
        EXPECT_EQ(ev[i].phase, phases[i]);
    }
    // Pixel centres, y up from the bottom of the 600-pixel screen.
    EXPECT_FLOAT_EQ(ev[0].position.x, 40.5f);
    // Row 30 has its centre 30.5 below the top edge, which is 569.5 up from the bottom.
    EXPECT_FLOAT_EQ(ev[0].position.y, 600.0f - 30.5f);
    EXPECT_FLOAT_EQ(ev[1].position.x, 100.5f);
    EXPECT_FLOAT_EQ(ev[1].position.y, 600.0f - 100.5f);
    EXPECT_FLOAT_EQ(ev[2].position.y, 600.0f - 90.5f);
    EXPECT_FLOAT_EQ(ev[4].position.x, 130.5f);
}

TEST_F(InputTest, InjectedPointersArriveInTheNextUpdateAfterTheDevice) {
    // Given directly in screen pixels with y up, so 20 stays 20 and the id stays 3; nothing is
    // converted as it is for a finger.
    Input::InjectPointer({3, PointerEvent::Phase::Down, {10.0f, 20.0f}});
    EXPECT_TRUE(Input::pointerEvents().empty());
    Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    Frame();
    ASSERT_EQ(Input::pointerEvents().size(), 2u);
    // The finger comes first although the injected pointer was asked for earlier.
    EXPECT_EQ(Input::pointerEvents()[0].pointerId, 0);
    EXPECT_EQ(Input::pointerEvents()[1].pointerId, 3);
    EXPECT_FLOAT_EQ(Input::pointerEvents()[1].position.y, 20.0f);
}

TEST_F(InputTest, MouseMotionTurnsTheRightStickOnlyWhileTheRightButtonIsHeld) {
    // Without the right button the motion must not reach the stick.
    MouseMove(0, 0, 10, 0);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("RightThumbHorizontal"), 0.0f);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&e);
    MouseMove(0, 0, 10, -4); // scale 0.05 per pixel; SDL's y grows downward
    Frame();
    // 10 pixels x 0.05 = 0.5 sideways. The -4 means upward in SDL, so it turns into +0.2.
    EXPECT_FLOAT_EQ(Input::GetAxis("RightThumbHorizontal"), 0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("RightThumbVertical"), 0.2f);
    for (const PointerEvent& p : Input::pointerEvents())
        EXPECT_EQ(p.phase, PointerEvent::Phase::Hover) << "only the left button presses or drags";
    // The button is still down here. The stick follows the distance moved in this frame, so it
    // falls back to 0 as soon as the mouse rests.
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("RightThumbHorizontal"), 0.0f) << "no motion this frame";
}

TEST_F(InputTest, QuitIsReported) {
    // Makes sure that no quit is left over from an earlier test.
    EXPECT_FALSE(Input::quitRequested());
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_TRUE(Input::quitRequested());
}

// With a window (SDL's dummy video driver), positions are in that window's pixels, and the input system
// starts controller support by itself, as in the game's window mode.
TEST(InputWindowTest, PositionsFollowTheWindowAndControllersStartByThemselves) {
    // Has to be set before SDL_Init, which is when SDL picks its video driver. This test doesn't
    // use the fixture, because that one starts SDL without video and with controllers.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Only video is asked for, so controller support found running further down can't have come
    // from the test.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("input", 0, 0, 640, 360, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    // Differs from the window on purpose: with 800 x 600 the touch below would land at 400, 450.
    Input::SetScreenSize(800, 600);
    {
        // The block ends the input system while SDL and the window are still there, so the check
        // after it sees what it shut down.
        Host host;
        InputSystem input(host);
        SDL_Event e{};
        e.type = SDL_FINGERDOWN;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 1;
        e.tfinger.x = 0.5f;
        e.tfinger.y = 0.25f;
        // Ties the touch to the window, so its size is used: 0.5 x 640 = 320 and (1 - 0.25) x 360
        // = 270.
        e.tfinger.windowID = SDL_GetWindowID(window);
        SDL_PushEvent(&e);
        host.Frame(k_dt);
        ASSERT_EQ(Input::pointerEvents().size(), 1u);
        EXPECT_FLOAT_EQ(Input::pointerEvents()[0].position.x, 320.0f);
        EXPECT_FLOAT_EQ(Input::pointerEvents()[0].position.y, 270.0f);
        EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "and stops it when it goes";
    SDL_DestroyWindow(window);
    SDL_Quit();
}

// ---- the bindings file ----

class BindingsFileTest : public InputTest {
protected:
    // Gives each call a path of its own, from the process id and a counter, and remembers it for
    // TearDown. The stream is a temporary, so the file is closed and complete when the path is
    // returned.
    std::string Write(const std::string& text) {
        std::string path =
            (std::filesystem::temp_directory_path() /
             ("kestmoor_input_" + std::to_string(::getpid()) + "_" + std::to_string(m_files++) + ".json"))
                .string();
        std::ofstream(path) << text;
        m_paths.push_back(path);
        return path;
    }
    // Replaces the base class's TearDown, so it has to call it itself, or the host, the overrides
    // and SDL would be left standing.
    void TearDown() override {
        for (const std::string& p : m_paths)
            std::remove(p.c_str());
        InputTest::TearDown();
    }
    // The shipped file with one control's binding replaced.
    static std::string ShippedWith(const std::string& control, const std::string& binding) {
        std::string text;
        EXPECT_TRUE(ReadTextFile(Assets::root() + "/input.json", text, nullptr));
        auto j = nlohmann::json::parse(text);
        // The control's whole entry is replaced, not merged: a field missing from the new binding
        // is gone. All other controls stay as shipped, so no default name is missing and an error
        // can only be about this one.
        j["controls"][control] = nlohmann::json::parse(binding);
        return j.dump();
    }

    int m_files = 0;
    std::vector<std::string> m_paths;
};

TEST_F(BindingsFileTest, TheShippedFileLoadsAndDefinesTheEighteenNames) {
    std::string error;
    // If this fails, the error text shows why, and the names aren't looked at.
    ASSERT_TRUE(Input::LoadBindings(Assets::root() + "/input.json", &error)) << error;
    const char* names[] = {"LeftThumbHorizontal",
                           "LeftThumbVertical",
                           "RightThumbHorizontal",
                           "RightThumbVertical",
                           "DPadHorizontal",
                           "DPadVertical",
                           "RightTrigger",
                           "LeftTrigger",
                           "A",
                           "B",
                           "X",
                           "Y",
                           "RightBumper",
                           "LeftBumper",
                           "RightThumb",
                           "LeftThumb",
                           "Start",
                           "Back"};
    for (const char* n : names)
        EXPECT_TRUE(Input::IsDefined(n)) << n;
}

TEST_F(BindingsFileTest, EditingTheFileRebinds) {
    std::string error;
    // The new entry leaves out Space, so it no longer drives A; J and the controller's y take
    // over.
    ASSERT_TRUE(Input::LoadBindings(
        Write(ShippedWith("A", R"({"positive": ["J"], "gamepadPositive": ["y"]})")), &error))
        << error;
    Key(SDL_SCANCODE_SPACE, true);
    Frame();
    EXPECT_FALSE(Input::GetButton("A")) << "space no longer jumps";
    // Space is still held at this point, and the down edge comes from J alone.
    Key(SDL_SCANCODE_J, true);
    Frame();
    ExpectEdges("A", {true, true, false});
}

TEST_F(BindingsFileTest, ABadFileNamesThePlaceAndChangesNothing) {
    struct Case {
        const char* name;
        std::string text;
        const char* where; // expected in the message after the file's name
    };
    // The rows built with ShippedWith have one fault in an otherwise complete file, so the message
    // must lead to exactly that place. The texts written out in full have a fault in the file's
    // outer shape. A file that defines only A is refused too, because each default name has to be
    // there.
    const Case cases[] = {
        {.name = "not JSON", .text = "{\"controls\": {", .where = "not valid JSON"},
        {.name = "not an object", .text = "[1, 2]", .where = "$: expected an object"},
        {.name = "unknown top-level field",
         .text = R"({"controls": {}, "axes": {}})",
         .where = "$.axes: unknown field"},
        {.name = "unknown key name",
         .text = ShippedWith("A", R"({"positive": ["Spcae"]})"),
         .where = "$.controls.A.positive[0]: unknown key 'Spcae'"},
        {.name = "key name not a string",
         .text = ShippedWith("B", R"({"negative": [3]})"),
         .where = "$.controls.B.negative[0]: expected a key name"},
        {.name = "unknown controller axis",
         .text = ShippedWith("LeftTrigger", R"({"gamepadAxis": "ltrigger"})"),
         .where = "$.controls.LeftTrigger.gamepadAxis: unknown controller axis 'ltrigger'"},
        {.name = "unknown controller button",
         .text = ShippedWith("X", R"({"gamepadPositive": ["square"]})"),
         .where = "$.controls.X.gamepadPositive[0]: unknown controller button 'square'"},
        {.name = "dead zone out of range",
         .text = ShippedWith("LeftThumbHorizontal", R"({"gamepadAxis": "leftx", "deadZone": 1.5})"),
         .where = "$.controls.LeftThumbHorizontal.deadZone: must be between"},
        {.name = "unknown control field",
         .text = ShippedWith("Y", R"({"keys": ["F"]})"),
         .where = "$.controls.Y.keys: unknown field"},
        {.name = "bad mouse axis",
         .text = ShippedWith("RightThumbHorizontal", R"({"mouse": {"axis": "z"}})"),
         .where = "$.controls.RightThumbHorizontal.mouse.axis: expected \"x\" or \"y\""},
        {.name = "a default name missing",
         .text = R"({"controls": {"A": {"positive": ["Space"]}}})",
         .where = "$.controls: 'LeftThumbHorizontal' is missing"},
        {.name = "a number beyond the double range",
         .text = R"({"controls": 1e309})",
         .where = "not valid JSON"},
        {.name = "a dead zone beyond the float range",
         .text = ShippedWith("LeftThumbHorizontal", R"({"gamepadAxis": "leftx", "deadZone": 1e39})"),
         .where = "$.controls.LeftThumbHorizontal.deadZone: "},
        {.name = "a key repeated",
         .text = R"({"controls": {}, "controls": {}})",
         .where = "the key \"controls\" appears more than once"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Write(c.text);
        std::string error;
        EXPECT_FALSE(Input::LoadBindings(path, &error));
        // The file's path and the place inside it are looked for separately, as other text may
        // stand between them.
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
        // The bindings in force are untouched: space is still A.
        Key(SDL_SCANCODE_SPACE, true);
        Frame();
        EXPECT_TRUE(Input::GetButtonDown("A"));
        // Space has to be up again before the next row, which waits for a new down edge.
        Key(SDL_SCANCODE_SPACE, false);
        Frame();
    }
}

// With another assets folder the message names the file the game tried, not the shipped one.
TEST_F(BindingsFileTest, AFileThatCannotBeReadIsNamedByItsRealPath) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kestmoor_assets_" + std::to_string(::getpid()));
    // Makes a folder that is called input.json, for the last case. Nothing is put at
    // dir/input.json itself, which the second case needs to be missing.
    fs::create_directories(dir / "folder" / "input.json");
    // The root is shared by the whole process, so the old one is kept to put back at the end.
    const std::string oldRoot = Assets::root();
    Assets::SetRoot(dir.string());
    struct Case {
        const char* name;
        std::string path;
        const char* problem;
    };
    const Case cases[] = {
        {.name = "missing, outside any assets folder",
         .path = "/nonexistent/input.json",
         .problem = "no such file"},
        {.name = "missing in the assets folder",
         .path = (dir / "input.json").string(),
         .problem = "no such file"},
        {.name = "a folder",
         .path = (dir / "folder" / "input.json").string(),
         .problem = "is a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Input::LoadBindings(c.path, &error));
        // rfind with a start of 0 can match only at the beginning, so the message has to open with
        // the path just as it was passed in.
        EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
    Assets::SetRoot(oldRoot);
    fs::remove_all(dir);
}

TEST_F(BindingsFileTest, OverridesSurviveARebind) {
    Input::SetButtonOverride("A", true);
    Frame();
    std::string error;
    ASSERT_TRUE(Input::LoadBindings(Assets::root() + "/input.json", &error)) << error;
    Frame();
    // Held without a new down edge: loading the file kept both the override and the memory that A
    // was already down. Had either been reset, this frame would show a second press or none at
    // all.
    ExpectEdges("A", {true, false, false});
}

} // namespace
} // namespace engine
