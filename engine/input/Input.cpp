/*
 * Turns JSON bindings into named controls and answers queries about controls, keys, pointers and
 * the screen from one shared InputState. Bindings are parsed and checked into a separate list, and
 * only a complete list reaches the live controls, through ApplyBindings. FinishFrame merges each
 * control's device value with the script overrides and derives held, down and up, so an override
 * shows in GetAxis and the button queries only once FinishFrame has run after it. Key queries
 * bypass the controls and compare the keyNow and keyWas snapshots.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "engine/data/Assets.h"
#include "engine/data/JsonFile.h"
#include "engine/data/ReadContext.h"
#include "engine/input/detail/InputState.h"
#include "engine/scene/Debug.h"

namespace engine {
namespace detail {

namespace {

// Same order as the Key enumerators, after None.
constexpr const char* k_keyNames[] = {
    "None",      "A",          "B",           "C",          "D",        "E",         "F",       "G",
    "H",         "I",          "J",           "K",          "L",        "M",         "N",       "O",
    "P",         "Q",          "R",           "S",          "T",        "U",         "V",       "W",
    "X",         "Y",          "Z",           "Num0",       "Num1",     "Num2",      "Num3",    "Num4",
    "Num5",      "Num6",       "Num7",        "Num8",       "Num9",     "F1",        "F2",      "F3",
    "F4",        "F5",         "F6",          "F7",         "F8",       "F9",        "F10",     "F11",
    "F12",       "Space",      "Enter",       "Escape",     "Tab",      "Backspace", "Left",    "Right",
    "Up",        "Down",       "LeftShift",   "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt",
    "Keypad0",   "Keypad1",    "Keypad2",     "Keypad3",    "Keypad4",  "Keypad5",   "Keypad6", "Keypad7",
    "Keypad8",   "Keypad9",    "Comma",       "Period",     "Slash",    "Semicolon", "Minus",   "Equals",
    "MouseLeft", "MouseRight", "MouseMiddle",
};
// This checks the count only. Two names swapped in the table would still compile, and KeyName and
// KeyFromName would then both mix up those keys.
static_assert(std::size(k_keyNames) == std::size_t(Key::Count), "a key without a name");

// The names the game's input manager and touch controls read; a bindings file must define all of them.
constexpr const char* k_requiredNames[] = {
    "LeftThumbHorizontal",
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
    "Back",
};

// Stops at the first bad entry, with its index in scope for the message. The text "None" is
// refused like an unknown name, because KeyFromName answers Key::None for both.
bool ReadKeys(const Json& j, std::vector<Key>& out, ReadContext& ctx) {
    if (!j.is_array()) return ctx.Fail("expected an array of key names, got " + DescribeJson(j));
    for (std::size_t i = 0; i < j.size(); ++i) {
        ReadContext::Scope s(ctx, i);
        if (!j[i].is_string()) return ctx.Fail("expected a key name, got " + DescribeJson(j[i]));
        Key k = Input::KeyFromName(j[i].get<std::string>());
        if (k == Key::None) return ctx.Fail("unknown key '" + j[i].get<std::string>() + "'");
        out.push_back(k);
    }
    return true;
}

bool ReadGamepadButtons(const Json& j, std::vector<int>& out, ReadContext& ctx) {
    if (!j.is_array())
        return ctx.Fail("expected an array of controller button names, got " + DescribeJson(j));
    for (std::size_t i = 0; i < j.size(); ++i) {
        ReadContext::Scope s(ctx, i);
        if (!j[i].is_string())
            return ctx.Fail("expected a controller button name, got " + DescribeJson(j[i]));
        int b = GamepadButtonFromName(j[i].get<std::string>());
        // Zero is a real SDL button, so only a negative result means an unknown name.
        if (b < 0)
            return ctx.Fail("unknown controller button '" + j[i].get<std::string>() +
                            "' (a, b, x, y, back, guide, start, leftstick, rightstick, leftshoulder, "
                            "rightshoulder, dpup, dpdown, dpleft, dpright)");
        out.push_back(b);
    }
    return true;
}

bool ReadNumber(const Json& j, float& out, float lo, float hi, ReadContext& ctx) {
    if (!j.is_number()) return ctx.Fail("expected a number, got " + DescribeJson(j));
    double v = j.get<double>();
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(v >= lo && v <= hi))
        return ctx.Fail("must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    out = float(v);
    return true;
}

bool ReadMouse(const Json& j, Binding& b, ReadContext& ctx) {
    if (!j.is_object()) return ctx.Fail("expected an object, got " + DescribeJson(j));
    // Tested before the loop because the loop sees only the fields that are present and could not
    // notice a missing axis.
    if (!j.contains("axis")) return ctx.Fail("needs \"axis\": \"x\" or \"y\"");
    for (auto it = j.begin(); it != j.end(); ++it) {
        ReadContext::Scope s(ctx, it.key());
        const Json& v = it.value();
        if (it.key() == "axis") {
            // Comparing the JSON value itself also covers other types: the number 1 equals neither
            // text, so it is refused here without a separate type test.
            if (v != "x" && v != "y") return ctx.Fail("expected \"x\" or \"y\", got " + v.dump());
            b.mouseAxis = v == "x" ? 0 : 1;
        } else if (it.key() == "scale") {
            if (!ReadNumber(v, b.mouseScale, -100.0f, 100.0f, ctx)) return false;
        } else if (it.key() == "whileHeld") {
            if (!v.is_string()) return ctx.Fail("expected a key name, got " + DescribeJson(v));
            b.mouseWhileHeld = Input::KeyFromName(v.get<std::string>());
            if (b.mouseWhileHeld == Key::None) return ctx.Fail("unknown key '" + v.get<std::string>() + "'");
        } else {
            return ctx.Fail("unknown field (axis, scale, whileHeld)");
        }
    }
    return true;
}

// Absent fields keep what the Binding started with. An unknown field fails the whole file, so a
// misspelling such as "deadzone" is reported instead of being ignored. The nested readers put
// their own message into ctx, which is why a false ok simply returns.
bool ReadControl(const Json& j, Binding& b, ReadContext& ctx) {
    if (!j.is_object()) return ctx.Fail("expected an object, got " + DescribeJson(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        ReadContext::Scope s(ctx, it.key());
        const std::string& k = it.key();
        const Json& v = it.value();
        bool ok = true;
        if (k == "positive") {
            ok = ReadKeys(v, b.positive, ctx);
        } else if (k == "negative") {
            ok = ReadKeys(v, b.negative, ctx);
        } else if (k == "gamepadAxis") {
            if (!v.is_string()) return ctx.Fail("expected a controller axis name, got " + DescribeJson(v));
            b.gamepadAxis = GamepadAxisFromName(v.get<std::string>());
            if (b.gamepadAxis < 0)
                return ctx.Fail("unknown controller axis '" + v.get<std::string>() +
                                "' (leftx, lefty, rightx, righty, lefttrigger, righttrigger)");
        } else if (k == "invert") {
            if (!v.is_boolean()) return ctx.Fail("expected true or false, got " + DescribeJson(v));
            b.invert = v.get<bool>();
        } else if (k == "deadZone") {
            ok = ReadNumber(v, b.deadZone, 0.0f, 0.95f, ctx);
        } else if (k == "gamepadPositive") {
            ok = ReadGamepadButtons(v, b.gamepadPositive, ctx);
        } else if (k == "gamepadNegative") {
            ok = ReadGamepadButtons(v, b.gamepadNegative, ctx);
        } else if (k == "mouse") {
            ok = ReadMouse(v, b, ctx);
        } else {
            return ctx.Fail(
                "unknown field (positive, negative, gamepadAxis, invert, deadZone, gamepadPositive, "
                "gamepadNegative, mouse)");
        }
        if (!ok) return false;
    }
    return true;
}

// Exact, case-sensitive search. The pointer goes into the controls vector, so it is good only
// until ScriptControl adds a control or ApplyBindings replaces the list; do not keep it across
// either.
Control* FindControl(std::string_view name) {
    for (Control& c : State().controls)
        if (c.binding.name == name) return &c;
    return nullptr;
}

// A query for a name that nothing defines: a configuration mistake worth one line, not one per frame.
const Control* Lookup(std::string_view name) {
    if (const Control* c = FindControl(name)) return c;
    // The list of names already warned about is emptied by ApplyBindings, so a name still
    // undefined after a reload is reported once more.
    auto& warned = State().warnedNames;
    if (std::find(warned.begin(), warned.end(), name) == warned.end()) {
        warned.emplace_back(name);
        Debug::LogWarning("Input: no binding defines the name '" + std::string(name) + "'");
    }
    return nullptr;
}

// Adds the control when the name is new, so a script can drive a name that no bindings file
// defines; from then on Lookup finds it and does not warn. The reference has the same short life
// as FindControl's pointer.
Control& ScriptControl(std::string_view name) {
    if (Control* c = FindControl(name)) return *c;
    Control& c = State().controls.emplace_back();
    c.binding.name = std::string(name);
    return c;
}

} // namespace

InputState::InputState() {
    // AddPointer and InjectPointer stop at this capacity, so their pushes never have to
    // reallocate.
    pointers.reserve(k_pointerCapacity);
    injected.reserve(k_pointerCapacity);
    std::vector<Binding> defaults;
    std::string error;
    // The controls are filled in directly, not through ApplyBindings, because this constructor
    // runs while State() is still initialising its static object. ApplyBindings calls State(), and
    // entering that initialisation again is undefined behaviour. Code called from here must keep
    // away from State(); KeyFromName, for one, reads only the name table.
    if (ParseBindings(k_defaultBindingsJson, "built-in bindings", defaults, &error)) {
        for (Binding& b : defaults) {
            Control& c = controls.emplace_back();
            c.binding = std::move(b);
            c.bound = true;
        }
    } else {
        Debug::LogError(error); // only a broken build gets here: the shipped file is checked by the tests
    }
}

// Built on the first call, so a query works without any set-up step and already finds the built-in
// bindings.
InputState& State() {
    static InputState state;
    return state;
}

namespace {

// Collects into a local list and moves it to out as the last step, so a file that fails anywhere
// leaves the caller's list as it was.
bool ReadBindings(const Json& root, std::vector<Binding>& out, ReadContext& ctx) {
    if (!root.is_object()) return ctx.Fail("expected an object with \"controls\", got " + DescribeJson(root));
    std::vector<Binding> bindings;
    for (auto it = root.begin(); it != root.end(); ++it) {
        ReadContext::Scope s(ctx, it.key());
        if (it.key() != "controls") return ctx.Fail("unknown field (the file holds \"controls\")");
        if (!it.value().is_object())
            return ctx.Fail("expected an object of named controls, got " + DescribeJson(it.value()));
        for (auto c = it.value().begin(); c != it.value().end(); ++c) {
            ReadContext::Scope cs(ctx, c.key());
            if (c.key().empty()) return ctx.Fail("a control needs a name");
            Binding b;
            b.name = c.key();
            if (!ReadControl(c.value(), b, ctx)) return false;
            bindings.push_back(std::move(b));
        }
    }
    // Comes after the loop so that a file with a wrong top-level field gets the message naming
    // that field, not this more general one.
    if (!root.contains("controls")) return ctx.Fail("needs \"controls\"");
    // Only the name has to be there: "Back": {} passes, since ReadControl accepts an object
    // without fields. That lets a file leave a control without keys on purpose.
    for (const char* name : k_requiredNames) {
        bool found =
            std::any_of(bindings.begin(), bindings.end(), [&](const Binding& b) { return b.name == name; });
        if (!found) {
            ReadContext::Scope s(ctx, "controls");
            return ctx.Fail(std::string("'") + name + "' is missing: the game reads all of " +
                            std::to_string(std::size(k_requiredNames)) + " default names");
        }
    }
    out = std::move(bindings);
    return true;
}

} // namespace

bool ParseBindings(const std::string& text, const std::string& display, std::vector<Binding>& out,
                   std::string* error) {
    ReadContext ctx(display);
    Json root;
    std::string problem;
    // A reader that fails through ctx.Fail has already left its message, with its path, in ctx.
    // The test for an empty problem keeps a blank second failure from being added to it. Success
    // is then decided by ctx.failed() alone, whichever step went wrong.
    if (!ParseJsonText(text, root, problem) ||
        (!RunJsonReader([&] { return ReadBindings(root, out, ctx); }, problem) && !problem.empty()))
        ctx.Fail(problem);
    if (ctx.failed()) {
        if (error) *error = ctx.error();
        return false;
    }
    return true;
}

// Builds the new list beside the old one, since FindControl must still see the old controls while
// overrides and button state are copied over. A button that a script holds during a reload keeps
// held as true, so the next FinishFrame does not report a second press.
void ApplyBindings(std::vector<Binding> bindings) {
    InputState& s = State();
    std::vector<Control> next;
    next.reserve(bindings.size() + s.controls.size());
    for (Binding& b : bindings) {
        Control c;
        if (const Control* old = FindControl(b.name)) {
            c = *old; // what a script holds carries over
            // This value was read through the old binding, whose keys or axis may no longer belong
            // to the control.
            c.deviceValue = 0.0f;
        }
        c.binding = std::move(b);
        c.bound = true;
        next.push_back(std::move(c));
    }
    // Names only a script used stay for that script.
    for (Control& old : s.controls) {
        bool kept = std::any_of(next.begin(), next.end(),
                                [&](const Control& c) { return c.binding.name == old.binding.name; });
        // The override must be in force at this moment. A script-made control back at 0 and false
        // is dropped, and its name is undefined until something binds or sets it again.
        bool scripted = old.axisOverride != 0.0f || old.buttonOverride;
        if (!kept && scripted) {
            // Strips everything but the name, so keys and axes from the previous bindings stop
            // driving a control that the new ones leave out.
            old.binding = Binding{.name = old.binding.name};
            old.bound = false;
            next.push_back(std::move(old));
        }
    }
    // Replaces every control, so earlier control pointers, and indices used with controlName and
    // controlValue, no longer hold.
    s.controls = std::move(next);
    s.warnedNames.clear();
}

// Clears values, overrides, keys and pointers but keeps the controls with their bindings, the
// screen size and the device input switch. Held is dropped without an up being reported, and a
// source still pressed at the next FinishFrame counts as a new press.
void ResetRuntimeState() {
    InputState& s = State();
    for (Control& c : s.controls) {
        c.deviceValue = c.axisOverride = c.value = 0.0f;
        c.buttonOverride = c.held = c.down = c.up = false;
    }
    s.keyHeld.fill(false);
    s.keyTapped.fill(false);
    s.keyWas.fill(false);
    s.keyNow.fill(false);
    s.mouseDelta[0] = s.mouseDelta[1] = 0.0f;
    s.pointers.clear();
    s.injected.clear();
    s.quit = false;
}

// Meant to run once per frame, after device values and overrides are in place: a second run with
// the same input would find held already set and erase the down that the first one reported.
void FinishFrame() {
    InputState& s = State();
    for (Control& c : s.controls) {
        // The strongest source wins; sources do not add up, so a key and a stick pushed together read 1.
        float v = c.deviceValue;
        // Compares sizes, not signs: a device value of 0.4 with an override of -0.7 gives -0.7.
        if (std::fabs(c.axisOverride) > std::fabs(v)) v = c.axisOverride;
        // A held button override raises anything short of full deflection to 1, so -0.7 becomes 1
        // while -1 stays -1.
        if (c.buttonOverride && std::fabs(v) < 1.0f) v = 1.0f;
        c.value = std::clamp(v, -1.0f, 1.0f);
        bool held = std::fabs(c.value) >= Input::k_buttonPressPoint;
        // Both edges compare with the previous frame's c.held, so that field must be written last.
        // The absolute value above makes a push in the negative direction count as held too.
        c.down = held && !c.held;
        c.up = !held && c.held;
        c.held = held;
    }
    // Injected events go through AddPointer, so they follow what is already queued and obey the
    // same merging and limit. Clearing the queue afterwards delivers each one once.
    for (const PointerEvent& e : s.injected)
        AddPointer(e);
    s.injected.clear();
}

void AddPointer(const PointerEvent& e) {
    InputState& s = State();
    // Only where a hover ends counts: a mouse swept across the window makes one event a frame, not dozens.
    if (e.phase == PointerEvent::Phase::Hover && !s.pointers.empty() &&
        s.pointers.back().phase == PointerEvent::Phase::Hover && s.pointers.back().pointerId == e.pointerId) {
        // Only the event directly before can absorb a hover, so hovers on either side of another
        // phase stay separate and the order is kept. This also works with a full queue, since
        // nothing is added.
        s.pointers.back().position = e.position;
        return;
    }
    if (s.pointers.size() < k_pointerCapacity) {
        s.pointers.push_back(e);
        return;
    }
    // Static, so the warning appears once per run of the program, not once per crowded frame.
    static bool warned = false;
    if (!warned) Debug::LogWarning("Input: more than 256 pointer events in one frame; the rest are dropped");
    warned = true;
}

// SDL's invalid value becomes -1, so the binding readers need only test for a negative number.
// GamepadButtonFromName does the same.
int GamepadAxisFromName(const std::string& name) {
    SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(name.c_str());
    return a == SDL_CONTROLLER_AXIS_INVALID ? -1 : int(a);
}

int GamepadButtonFromName(const std::string& name) {
    SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
    return b == SDL_CONTROLLER_BUTTON_INVALID ? -1 : int(b);
}

} // namespace detail

using detail::State;

// Gives the value of the last FinishFrame, from -1 to 1. An undefined name reads as 0 and is
// logged once by Lookup.
float Input::GetAxis(std::string_view name) {
    const detail::Control* c = detail::Lookup(name);
    return c ? c->value : 0.0f;
}

bool Input::GetButton(std::string_view name) {
    const detail::Control* c = detail::Lookup(name);
    return c && c->held;
}

// Stays true until the next FinishFrame, so several callers in one frame all see the same press;
// reading does not use it up.
bool Input::GetButtonDown(std::string_view name) {
    const detail::Control* c = detail::Lookup(name);
    return c && c->down;
}

bool Input::GetButtonUp(std::string_view name) {
    const detail::Control* c = detail::Lookup(name);
    return c && c->up;
}

// Uses FindControl, not Lookup, so asking about a missing name logs nothing. A control made by a
// script override counts as defined here, while IsBound also wants a binding behind it.
bool Input::IsDefined(std::string_view name) {
    return detail::FindControl(name) != nullptr;
}

bool Input::IsBound(std::string_view name) {
    const detail::Control* c = detail::FindControl(name);
    return c && c->bound;
}

std::string Input::boundNames() {
    std::string names;
    for (const detail::Control& c : State().controls) {
        if (!c.bound) continue;
        if (!names.empty()) names += ", ";
        names += c.binding.name;
    }
    return names;
}

// Nothing live changes until reading and parsing have both succeeded, so after a failure the
// current bindings go on working.
bool Input::LoadBindings(const std::string& path, std::string* error) {
    // Named as given: with another assets folder "assets/input.json" would point at the wrong file.
    std::string text;
    if (!ReadJsonFileText(path, path, text, error)) return false;
    std::vector<detail::Binding> bindings;
    if (!detail::ParseBindings(text, path, bindings, error)) return false;
    detail::ApplyBindings(std::move(bindings));
    return true;
}

// Goes through ApplyBindings, so overrides that scripts hold survive the reset.
void Input::ResetBindings() {
    std::vector<detail::Binding> defaults;
    std::string error;
    if (detail::ParseBindings(detail::k_defaultBindingsJson, "built-in bindings", defaults, &error))
        detail::ApplyBindings(std::move(defaults));
}

// A value of 3 is stored as 1. NaN would pass through std::clamp, so non-finite values become 0,
// which is the same as no override. Zero does not silence a stick, because FinishFrame takes the
// larger magnitude.
void Input::SetAxisOverride(std::string_view name, float value) {
    detail::ScriptControl(name).axisOverride = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void Input::SetButtonOverride(std::string_view name, bool held) {
    detail::ScriptControl(name).buttonOverride = held;
}

// The controls stay defined, and their values change only at the next FinishFrame, which then
// reports up for a button that only an override was holding.
void Input::ClearOverrides() {
    for (detail::Control& c : State().controls) {
        c.axisOverride = 0.0f;
        c.buttonOverride = false;
    }
}

void Input::SetDeviceInputEnabled(bool enabled) {
    State().deviceInput = enabled;
}
bool Input::deviceInputEnabled() {
    return State().deviceInput;
}
std::size_t Input::controlCount() {
    return State().controls.size();
}
// The index must be below controlCount(); it is not checked. The view points into the control's
// own name, so copy it before changing bindings.
std::string_view Input::controlName(std::size_t index) {
    return State().controls[index].binding.name;
}
float Input::controlValue(std::size_t index) {
    return State().controls[index].value;
}

// The event shows in pointerEvents() only after the next FinishFrame. Events past the capacity are
// dropped without a message.
void Input::InjectPointer(const PointerEvent& event) {
    auto& q = State().injected;
    if (q.size() < detail::k_pointerCapacity) q.push_back(event);
}

// This is the live queue, not a copy, so later events and ResetRuntimeState change what the
// reference shows.
const std::vector<PointerEvent>& Input::pointerEvents() {
    return State().pointers;
}

// Reading leaves the request standing; ClearQuitRequest or ResetRuntimeState takes it back.
bool Input::quitRequested() {
    return State().quit;
}

void Input::ClearQuitRequest() {
    State().quit = false;
}

// The lower bound excludes Key::None, which is 0, so an unset key is never held. KeyDown and KeyUp
// apply the same bounds before indexing.
bool Input::GetKey(Key key) {
    int i = int(key);
    return i > 0 && i < detail::k_keyCount && State().keyNow[std::size_t(i)];
}

// True while the key is in the current snapshot but not in the previous one; KeyUp is the reverse.
bool Input::KeyDown(Key key) {
    int i = int(key);
    return i > 0 && i < detail::k_keyCount && State().keyNow[std::size_t(i)] &&
           !State().keyWas[std::size_t(i)];
}

bool Input::KeyUp(Key key) {
    int i = int(key);
    return i > 0 && i < detail::k_keyCount && !State().keyNow[std::size_t(i)] &&
           State().keyWas[std::size_t(i)];
}

const char* Input::KeyName(Key key) {
    int i = int(key);
    return i >= 0 && i < detail::k_keyCount ? detail::k_keyNames[i] : "None";
}

// Starts at 1 so that "None" is not a match of its own. The match is case-sensitive: "Space" is
// found, "space" gives Key::None.
Key Input::KeyFromName(std::string_view name) {
    for (int i = 1; i < detail::k_keyCount; ++i)
        if (name == detail::k_keyNames[i]) return Key(i);
    return Key::None;
}

void Input::SetScreenSize(int width, int height) {
    // Both sizes must be positive or neither is stored, so a zero-sized window keeps the last
    // usable size.
    if (width > 0 && height > 0) {
        State().screenWidth = width;
        State().screenHeight = height;
    }
}

int Input::screenWidth() {
    return State().screenWidth;
}
int Input::screenHeight() {
    return State().screenHeight;
}
int Input::controllerCount() {
    return State().controllerCount;
}

} // namespace engine
