/*
 * Turns SDL's events and controller state into the per-frame values that named controls and the UI
 * read. Each BeginFrame clears the one-frame data, drains the SDL queue through HandleEvent, then
 * opens controllers not yet held. Keys, mouse motion and pointer events go into the shared
 * InputState, while controller handles and finger slots stay in a process-wide Devices. Keys are
 * then latched into keyNow, each control's binding is evaluated from them, and FinishFrame merges
 * the result with overrides. The order matters: evaluating a binding before the latch would read
 * last frame's keys.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

#include <SDL.h>

#include "engine/input/detail/InputState.h"
#include "engine/scene/Debug.h"

namespace engine {
namespace {

using detail::InputState;
using detail::State;

constexpr int k_maxControllers = 8;
// A finger that lands while all ten slots are taken gets no slot, so its later motion and lift are
// ignored too.
constexpr int k_maxFingers = 10;

// A finger's index in Devices::fingers is its pointerId. The ids mean something only while down is
// true; a lifted finger leaves stale ids behind.
struct Finger {
    SDL_TouchID touch = 0;
    SDL_FingerID finger = 0;
    bool down = false;
};

// Device state that only SDL code sees.
struct Devices {
    // Null marks a free slot. The handles are owned here and released by CloseController or
    // CloseAllControllers.
    std::array<SDL_GameController*, k_maxControllers> controllers{};
    // Shared by all controllers: a press on one pad reads as pressed on every open pad for that
    // frame.
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> padTapped{}; // pressed at some point this frame
    std::array<Finger, k_maxFingers> fingers{};
    // Left button only. It tells a drag from a hover and filters out a second down or up.
    bool mouseDown = false;
};

// The state outlives any one InputSystem, which is why the constructor resets it and the
// destructor empties the controller slots.
Devices& Dev() {
    static Devices d;
    return d;
}

// The range tests map by offset, so Key must list its letters, digits 1-9, F1-F12 and keypad 1-9
// consecutively, as SDL does: scancode A + 2 becomes Key::A + 2, which is C. SDL places 0 after 9,
// hence its separate cases below. Unmapped scancodes give Key::None, which SetKey ignores.
Key KeyFromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return Key(int(Key::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return Key(int(Key::Num1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return Key(int(Key::F1) + (sc - SDL_SCANCODE_F1));
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return Key(int(Key::Keypad1) + (sc - SDL_SCANCODE_KP_1));
    switch (sc) {
    case SDL_SCANCODE_0:
        return Key::Num0;
    case SDL_SCANCODE_KP_0:
        return Key::Keypad0;
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_RETURN:
        return Key::Enter;
    case SDL_SCANCODE_KP_ENTER:
        return Key::Enter;
    case SDL_SCANCODE_ESCAPE:
        return Key::Escape;
    case SDL_SCANCODE_TAB:
        return Key::Tab;
    case SDL_SCANCODE_BACKSPACE:
        return Key::Backspace;
    case SDL_SCANCODE_LEFT:
        return Key::Left;
    case SDL_SCANCODE_RIGHT:
        return Key::Right;
    case SDL_SCANCODE_UP:
        return Key::Up;
    case SDL_SCANCODE_DOWN:
        return Key::Down;
    case SDL_SCANCODE_LSHIFT:
        return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
        return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL:
        return Key::RightCtrl;
    case SDL_SCANCODE_LALT:
        return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
        return Key::RightAlt;
    case SDL_SCANCODE_COMMA:
        return Key::Comma;
    case SDL_SCANCODE_PERIOD:
        return Key::Period;
    case SDL_SCANCODE_SLASH:
        return Key::Slash;
    case SDL_SCANCODE_SEMICOLON:
        return Key::Semicolon;
    case SDL_SCANCODE_MINUS:
        return Key::Minus;
    case SDL_SCANCODE_EQUALS:
        return Key::Equals;
    default:
        return Key::None;
    }
}

Key KeyFromMouseButton(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return Key::MouseLeft;
    case SDL_BUTTON_RIGHT:
        return Key::MouseRight;
    case SDL_BUTTON_MIDDLE:
        return Key::MouseMiddle;
    default:
        return Key::None;
    }
}

// A release clears keyHeld but leaves keyTapped set, so a press and release drained in the same
// frame still reach keyNow.
void SetKey(Key k, bool down) {
    if (k == Key::None) return;
    InputState& s = State();
    s.keyHeld[std::size_t(k)] = down;
    if (down) s.keyTapped[std::size_t(k)] = true;
}

// The window an event belongs to, in pixels and in SDL's window coordinates (they differ on high-density
// screens). Without a window (tests that only run SDL's event loop) the screen size set on Input applies.
void WindowSizes(Uint32 windowId, float& pixelW, float& pixelH, float& pointW, float& pointH) {
    InputState& s = State();
    pixelW = pointW = float(s.screenWidth);
    pixelH = pointH = float(s.screenHeight);
    // The sizes set above are equal in pixels and points, so every early return here leaves a
    // scale of 1.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!w) w = SDL_GetMouseFocus();
    if (!w) return;
    int pw = 0, ph = 0, lw = 0, lh = 0;
    SDL_GetWindowSizeInPixels(w, &pw, &ph);
    SDL_GetWindowSize(w, &lw, &lh);
    // Keeping the fallback for an empty window also keeps MousePosition from dividing by zero.
    if (pw <= 0 || ph <= 0 || lw <= 0 || lh <= 0) return;
    pixelW = float(pw);
    pixelH = float(ph);
    pointW = float(lw);
    pointH = float(lh);
}

// Takes the centre of the window coordinate, scales it to pixels and flips y. In a 640x360 window
// backed by 1280x720 pixels, (0, 0) becomes (1, 719).
Vector2 MousePosition(Uint32 windowId, int x, int y) {
    float pw, ph, lw, lh;
    WindowSizes(windowId, pw, ph, lw, lh);
    float px = (float(x) + 0.5f) * pw / lw;
    float py = (float(y) + 0.5f) * ph / lh;
    return {px, ph - py};
}

// SDL gives finger positions as fractions of the window, y down: (0.25, 0.25) at 1280x720 becomes
// (320, 540).
Vector2 FingerPosition(Uint32 windowId, float nx, float ny) {
    float pw, ph, lw, lh;
    WindowSizes(windowId, pw, ph, lw, lh);
    return {nx * pw, (1.0f - ny) * ph};
}

// Matches on device and finger id together, and only among fingers that are down. Returns -1 for a
// finger that has no slot.
int FingerSlot(SDL_TouchID touch, SDL_FingerID finger) {
    auto& f = Dev().fingers;
    for (int i = 0; i < k_maxFingers; ++i)
        if (f[std::size_t(i)].down && f[std::size_t(i)].touch == touch && f[std::size_t(i)].finger == finger)
            return i;
    return -1;
}

// Called for arrival events and again for every joystick each frame, so it must do nothing for a
// pad already open. The comparison uses the instance id because a device index can shift as
// devices come and go. With all slots taken, the new pad is ignored.
void OpenController(int deviceIndex) {
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    auto& pads = Dev().controllers;
    for (SDL_GameController* c : pads)
        if (c && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;
    if (!SDL_IsGameController(deviceIndex)) return;
    for (SDL_GameController*& slot : pads) {
        if (slot) continue;
        slot = SDL_GameControllerOpen(deviceIndex);
        if (!slot) Debug::LogWarning(std::string("Input: cannot open game controller: ") + SDL_GetError());
        break;
    }
}

void CloseController(SDL_JoystickID id) {
    for (SDL_GameController*& c : Dev().controllers) {
        if (c && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) {
            SDL_GameControllerClose(c);
            c = nullptr;
        }
    }
}

// Slots are set to null because Devices lives on, and the next InputSystem would otherwise find
// closed handles in it.
void CloseAllControllers() {
    for (SDL_GameController*& c : Dev().controllers) {
        if (c) SDL_GameControllerClose(c);
        c = nullptr;
    }
}

void HandleEvent(const SDL_Event& e) {
    InputState& s = State();
    Devices& d = Dev();
    switch (e.type) {
    case SDL_QUIT:
        s.quit = true;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat is not a new press; letting it through would set keyTapped again on later
        // frames.
        if (!e.key.repeat) SetKey(KeyFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break; // SDL's copy of a finger: the finger itself counts
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        SetKey(KeyFromMouseButton(e.button.button), down);
        // Every mapped button acts as a key, but only the left one makes pointer events. The
        // mouseDown test drops an up whose Up was already sent when focus was lost.
        if (e.button.button != SDL_BUTTON_LEFT || down == d.mouseDown) break;
        d.mouseDown = down;
        detail::AddPointer({PointerEvent::k_mousePointerId,
                            down ? PointerEvent::Phase::Down : PointerEvent::Phase::Up,
                            MousePosition(e.button.windowID, e.button.x, e.button.y)});
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        // Several motions can arrive in one frame, so they add up. SDL's y grows downward, hence
        // the subtraction: yrel -4 adds 4.
        s.mouseDelta[0] += float(e.motion.xrel);
        s.mouseDelta[1] -= float(e.motion.yrel);
        detail::AddPointer({PointerEvent::k_mousePointerId,
                            d.mouseDown ? PointerEvent::Phase::Drag : PointerEvent::Phase::Hover,
                            MousePosition(e.motion.windowID, e.motion.x, e.motion.y)});
        break;
    case SDL_FINGERDOWN: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break; // SDL's copy of the mouse
        if (FingerSlot(e.tfinger.touchId, e.tfinger.fingerId) >= 0) break;
        // The lowest free slot is taken, so ids are reused: with fingers 0 and 1 down, lifting 0
        // gives the next finger id 0 again.
        for (int i = 0; i < k_maxFingers; ++i) {
            Finger& f = d.fingers[std::size_t(i)];
            if (f.down) continue;
            f = {e.tfinger.touchId, e.tfinger.fingerId, true};
            detail::AddPointer(
                {i, PointerEvent::Phase::Down, FingerPosition(e.tfinger.windowID, e.tfinger.x, e.tfinger.y)});
            break;
        }
        break;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int slot = FingerSlot(e.tfinger.touchId, e.tfinger.fingerId);
        if (slot < 0) break;
        bool up = e.type == SDL_FINGERUP;
        // Frees the slot for the next finger; the Up below still carries the old id from the local
        // copy.
        if (up) d.fingers[std::size_t(slot)].down = false;
        detail::AddPointer({slot, up ? PointerEvent::Phase::Up : PointerEvent::Phase::Drag,
                            FingerPosition(e.tfinger.windowID, e.tfinger.x, e.tfinger.y)});
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // For an added device, which is a device index; for a removed one it is an instance id, so
        // the two calls take different kinds of number.
        OpenController(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        CloseController(e.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        // Releases need no case, since PadButton polls the current state. This record keeps a
        // press that ended before the poll.
        if (e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) d.padTapped[e.cbutton.button] = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Keys released while another window has focus never reach us: let go of everything.
            s.keyHeld.fill(false);
            // Ends an open drag, so the UI is not left waiting for an Up. The window event carries
            // no cursor position, so the Up is placed at the window's top-left corner.
            if (d.mouseDown) {
                d.mouseDown = false;
                detail::AddPointer({PointerEvent::k_mousePointerId, PointerEvent::Phase::Up,
                                    MousePosition(e.window.windowID, 0, 0)});
            }
        }
        break;
    default:
        break;
    }
}

float KeysValue(const detail::Binding& b) {
    const InputState& s = State();
    float v = 0.0f;
    for (Key k : b.positive)
        if (s.keyNow[std::size_t(k)]) v += 1.0f;
    float n = 0.0f;
    for (Key k : b.negative)
        if (s.keyNow[std::size_t(k)]) n += 1.0f;
    // Several keys on one side still read 1; both sides held cancel out, like a pad's opposite directions.
    return std::min(v, 1.0f) - std::min(n, 1.0f);
}

// SDL's axis runs from -32768 to 32767, so the clamp trims the slight excess on the negative side.
// With a dead zone of 0.2, a reading of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. A dead zone of 1
// returns 0 before the division by zero.
float StickValue(SDL_GameController* c, const detail::Binding& b) {
    auto axis = SDL_GameControllerAxis(b.gamepadAxis);
    float raw = float(SDL_GameControllerGetAxis(c, axis)) / 32767.0f;
    raw = std::clamp(raw, -1.0f, 1.0f);
    float mag = std::fabs(raw);
    if (mag <= b.deadZone) return 0.0f;
    // Rescaled past the dead zone, so the value still reaches 1 at full travel and starts from 0 at its edge.
    float v = std::copysign((mag - b.deadZone) / (1.0f - b.deadZone), raw);
    return b.invert ? -v : v;
}

bool PadButton(SDL_GameController* c, int button) {
    return SDL_GameControllerGetButton(c, SDL_GameControllerButton(button)) != 0 ||
           Dev().padTapped[std::size_t(button)];
}

// The source with the largest magnitude wins rather than the sum. The comparison is strict, so on
// a tie the earlier source stays: a key at 1 beats a stick at -1.
float DeviceValue(const detail::Binding& b) {
    const InputState& s = State();
    float best = KeysValue(b);
    auto consider = [&best](float v) {
        if (std::fabs(v) > std::fabs(best)) best = v;
    };
    for (SDL_GameController* c : Dev().controllers) {
        if (!c) continue;
        if (b.gamepadAxis >= 0) consider(StickValue(c, b));
        float pads = 0.0f;
        for (int btn : b.gamepadPositive)
            if (PadButton(c, btn)) pads = 1.0f;
        for (int btn : b.gamepadNegative)
            if (PadButton(c, btn)) pads -= 1.0f;
        consider(std::clamp(pads, -1.0f, 1.0f));
    }
    // At the default scale of 0.05, 10 pixels of motion give 0.5, and 20 or more reach the limit
    // of 1. If a key is named in mouseWhileHeld, motion counts only while it is held.
    if (b.mouseAxis >= 0 && (b.mouseWhileHeld == Key::None || s.keyNow[std::size_t(b.mouseWhileHeld)]))
        consider(std::clamp(s.mouseDelta[b.mouseAxis] * b.mouseScale, -1.0f, 1.0f));
    return best;
}

Host& RunningHost() {
    assert(Host::current() && "an input system needs a running host");
    return *Host::current();
}

} // namespace

InputSystem::InputSystem() : InputSystem(RunningHost()) {}

// The state is static, so whatever an earlier system left held must be cleared before this one
// registers and starts receiving frames.
InputSystem::InputSystem(Host& host) : m_host(host) {
    detail::ResetRuntimeState();
    Devices& d = Dev();
    d.padTapped.fill(false);
    for (Finger& f : d.fingers)
        f.down = false;
    d.mouseDown = false;
    m_host.AddSubsystem(*this);
}

// Controllers are closed before SDL's controller subsystem stops, because their handles depend on
// it. The subsystem is stopped only if this object started it.
InputSystem::~InputSystem() {
    m_host.RemoveSubsystem(*this);
    CloseAllControllers();
    if (m_openedControllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void InputSystem::BeginFrame() {
    InputState& s = State();
    Devices& d = Dev();
    // Only one-frame data is cleared. keyHeld and the finger slots persist until a release or a
    // focus loss changes them.
    s.pointers.clear();
    s.keyTapped.fill(false);
    d.padTapped.fill(false);
    s.mouseDelta[0] = s.mouseDelta[1] = 0.0f;

    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        // In window mode the game reads controllers without being asked to: start SDL's controller support
        // once, the first time the event loop is seen running with video.
        if (!m_openedControllers && SDL_WasInit(SDL_INIT_VIDEO) && !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
            if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
                m_openedControllers = true;
            else
                Debug::LogWarning(std::string("Input: no game controller support: ") + SDL_GetError());
        }
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            HandleEvent(e);
    }
    // Tested apart from m_openedControllers, since other code may have started the subsystem.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        // Controllers that were plugged in before their arrival event could be seen (or whose event another
        // reader took) still count.
        for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i)
            OpenController(i);
    }
    int pads = 0;
    for (SDL_GameController* c : d.controllers)
        pads += c ? 1 : 0;
    s.controllerCount = pads;

    // Must be copied before keyNow is rewritten, or no edge could be seen. A tap within one frame
    // gives keyNow true now and false next frame.
    s.keyWas = s.keyNow;
    for (std::size_t i = 0; i < s.keyNow.size(); ++i)
        s.keyNow[i] = s.keyHeld[i] || s.keyTapped[i];
    // Events were drained either way, so held keys are still up to date when device input is
    // switched back on.
    if (s.deviceInput) {
        for (detail::Control& c : s.controls)
            c.deviceValue = DeviceValue(c.binding);
    } else {
        s.pointers.clear(); // the device's pointer events of this frame; injected ones are added next
        for (detail::Control& c : s.controls)
            c.deviceValue = 0.0f;
    }
    // Runs last, because it combines the device values just stored with the overrides and brings
    // in the injected pointer events.
    detail::FinishFrame();
}

} // namespace engine
