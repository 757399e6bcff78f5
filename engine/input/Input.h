#pragma once
// The game's named input: axes and buttons ("LeftThumbHorizontal", "A", ...) bound to keyboard keys, mouse
// motion and game-controller sticks, triggers and buttons by assets/input.json. Game code asks by name;
// the InputSystem refreshes the values and the down/up edges once per frame, before Update, so every reader
// in a frame sees the same answers. Scripted sources (tests, --input, --replay) feed the same names through
// overrides, which count as one more device.
//
// Every name answers both kinds of query: an axis reads -1..1 (a key bound as "positive" gives 1), and a
// button is held while the axis is at least k_buttonPressPoint away from 0.
//
// Until LoadBindings succeeds the built-in bindings are in force; they are the same as the shipped
// assets/input.json, so a missing or damaged file still leaves a playable game.
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/PointerEvent.h"

namespace engine {

// Physical keys, by their position on a US layout (so WASD stays where it is on other layouts), and the mouse
// buttons. Names in input.json are the enumerator names ("Space", "LeftShift", "F3", "MouseLeft").
// clang-format off
enum class Key {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Space, Enter, Escape, Tab, Backspace,
    Left, Right, Up, Down,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    Comma, Period, Slash, Semicolon, Minus, Equals,
    MouseLeft, MouseRight, MouseMiddle,
    Count
};
// clang-format on

class Input {
public:
    // A named value at least this far from 0 counts as a held button.
    static constexpr float k_buttonPressPoint = 0.5f;

    // The value of a named control this frame, -1..1 (triggers 0..1). 0 for a name no binding defines (logged
    // once per name).
    static float GetAxis(std::string_view name);
    // Held this frame.
    static bool GetButton(std::string_view name);
    // True in exactly the frame whose input update first saw the control held.
    static bool GetButtonDown(std::string_view name);
    // True in exactly the frame whose input update first saw it released.
    static bool GetButtonUp(std::string_view name);
    // Whether the bindings define this name, or a script has used it.
    static bool IsDefined(std::string_view name);
    // Whether the bindings in force define this name (what a script or recording file may name).
    static bool IsBound(std::string_view name);
    // The names the bindings in force define, in name order, comma-separated for messages.
    static std::string boundNames();

    // Replaces the bindings with those of a JSON file. On a bad file nothing changes and the message names
    // the file and the JSON path of the problem.
    static bool LoadBindings(const std::string& path, std::string* error);
    // The built-in bindings again (tests that loaded their own).
    static void ResetBindings();

    // Scripted sources: a value or a held button that stays until changed, seen from the next input update
    // on, with the same edges a device would give. A name the bindings lack is added for the script.
    static void SetAxisOverride(std::string_view name, float value);
    static void SetButtonOverride(std::string_view name, bool held);
    // Drops every override (a script that ends, a test's teardown).
    static void ClearOverrides();

    // Whether keyboard, mouse, fingers and controllers count. A replay turns them off, so what it feeds back
    // is all the game hears; window events (closing) still arrive.
    static void SetDeviceInputEnabled(bool enabled);
    static bool deviceInputEnabled();
    // Every control known this frame (bound or added by a script), by index, with its merged value: what a
    // recording keeps. Indices stay valid until bindings are loaded or a new name is added.
    static std::size_t controlCount();
    static std::string_view controlName(std::size_t index);
    static float controlValue(std::size_t index);

    // Queues a pointer event; it appears in the list of the next input update, after the device's events.
    static void InjectPointer(const PointerEvent& event);
    // This frame's pointer events, in the order they happened.
    static const std::vector<PointerEvent>& pointerEvents();

    // The window was closed (or the system asked the game to quit). It stays set until cleared, so a game
    // that asks "quit?" first clears it and hears the next close.
    static bool quitRequested();
    static void ClearQuitRequest();

    // A physical key: held now; went down this frame; went up this frame (debug toggles such as F3).
    static bool GetKey(Key key);
    static bool KeyDown(Key key);
    static bool KeyUp(Key key);
    // The enumerator's name ("LeftShift"), and back; Key::None for an unknown name.
    static const char* KeyName(Key key);
    static Key KeyFromName(std::string_view name);

    // Size of the screen in pixels, used to place finger positions (which the device reports as fractions
    // of the window). The input system reads it from the window each frame when there is one.
    static void SetScreenSize(int width, int height);
    static int screenWidth();
    static int screenHeight();

    // How many game controllers are open.
    static int controllerCount();
};

} // namespace engine
