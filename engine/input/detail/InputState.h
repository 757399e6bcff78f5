#pragma once
// The state behind the static Input facade, shared by Input.cpp (queries, bindings, overrides) and
// InputSystem.cpp (the SDL device side). Only this module includes it.
#include <array>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine::detail {

// The shipped assets/input.json, compiled in (generated from the file by CMake).
extern const char* const k_defaultBindingsJson;

constexpr int k_noBinding = -1;

// What one named control is bound to. Gamepad axes and buttons are SDL game-controller enumerators, kept
// as ints so that this header stays free of SDL.
struct Binding {
    std::string name;
    std::vector<Key> positive;
    std::vector<Key> negative;
    int gamepadAxis = k_noBinding;
    bool invert = false;
    float deadZone = 0.2f; // fraction of the stick's travel read as 0, so a resting stick does not drift
    std::vector<int> gamepadPositive;
    std::vector<int> gamepadNegative;
    int mouseAxis = k_noBinding; // 0: x (right is +), 1: y (up is +)
    float mouseScale = 0.05f;    // axis value per pixel of motion in one frame
    Key mouseWhileHeld = Key::None;
};

struct Control {
    Binding binding;
    bool bound = false;       // defined by the bindings in force, not only named by a script
    float deviceValue = 0.0f; // from keys, mouse and controllers, gathered by the input system
    float axisOverride = 0.0f;
    bool buttonOverride = false;
    float value = 0.0f;
    bool held = false;
    bool down = false;
    bool up = false;
};

constexpr int k_keyCount = int(Key::Count);
constexpr std::size_t k_pointerCapacity = 256; // events per frame kept; more in one frame are dropped

struct InputState {
    std::vector<Control> controls;
    std::vector<std::string> warnedNames; // unknown names already logged

    // Keys (and mouse buttons): held now, went down at some point this frame, and last frame's effective
    // state. A tap that comes and goes inside one frame still counts as held for that frame.
    std::array<bool, k_keyCount> keyHeld{};
    std::array<bool, k_keyCount> keyTapped{};
    std::array<bool, k_keyCount> keyWas{};
    std::array<bool, k_keyCount> keyNow{};
    float mouseDelta[2] = {0.0f, 0.0f}; // pixels moved this frame, y up

    std::vector<PointerEvent> pointers; // this frame's
    std::vector<PointerEvent> injected; // waiting for the next frame
    bool quit = false;
    bool deviceInput = true; // false while a replay drives the controls instead of the devices
    int screenWidth = 1280;
    int screenHeight = 720;
    int controllerCount = 0;

    InputState();
};

InputState& State();

// Parses a bindings file's text; false with "<display>: <json path>: <problem>".
bool ParseBindings(const std::string& text, const std::string& display, std::vector<Binding>& out,
                   std::string* error);
// Puts new bindings in force, keeping the overrides of names that stay.
void ApplyBindings(std::vector<Binding> bindings);
// Resets what is held, overrides and pending events (a new input system starts from nothing).
void ResetRuntimeState();
// After the device values are in: merges overrides, computes held and the edges, and swaps the pointer
// event lists. Called once per frame by the input system.
void FinishFrame();
// SDL name tables for the gamepad fields ("leftx", "a"); -1 for an unknown name.
int GamepadAxisFromName(const std::string& name);
int GamepadButtonFromName(const std::string& name);
// Adds a device pointer event for this frame (dropped, logged once, past the capacity).
void AddPointer(const PointerEvent& e);

} // namespace engine::detail
