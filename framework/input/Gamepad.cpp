/*
 * Keeps virtual axes and buttons in two process-wide tables keyed by name. Writers store a value
 * or stamp a frame number; readers look up the same entry and then, if it gives nothing, ask the
 * engine's input.
 */
#include "framework/input/Gamepad.h"

#include "engine/input/Input.h"
#include "engine/scene/Time.h"

namespace ORVANTE::Kestmoor {

void Gamepad::Button::Pressed() {
    m_hold = true;
    m_pressedFrame = engine::Time::frameCount();
}

void Gamepad::Button::Released() {
    m_hold = false;
    m_releasedFrame = engine::Time::frameCount();
}

bool Gamepad::Button::GetButtonDown() const {
    // A press in frame 120 reads as down in frame 121 only, while GetButton is true from the press
    // itself. A press and release within frame 120 give both edges in 121, though the button is no
    // longer held.
    return m_pressedFrame != 0 && engine::Time::frameCount() == m_pressedFrame + 1;
}

bool Gamepad::Button::GetButtonUp() const {
    return m_releasedFrame != 0 && engine::Time::frameCount() == m_releasedFrame + 1;
}

Gamepad::Axis& Gamepad::FindAxis(std::string_view name) {
    static auto* axes = new Table<Axis>(); // process-wide, never torn down: values outlive scene loads
    auto it = axes->find(name);
    // The lookup works on the string_view, and a std::string is built only for a new name.
    // References into an unordered_map survive later insertions, so the result stays valid.
    if (it == axes->end()) it = axes->emplace(std::string(name), Axis{}).first;
    return it->second;
}

Gamepad::Button& Gamepad::FindButton(std::string_view name) {
    static auto* buttons = new Table<Button>();
    auto it = buttons->find(name);
    if (it == buttons->end()) it = buttons->emplace(std::string(name), Button{}).first;
    return it->second;
}

void Gamepad::SetAxis(std::string_view name, float value) {
    FindAxis(name).SetValue(value);
}

float Gamepad::GetAxis(std::string_view name) {
    float v = FindAxis(name).GetValue();
    // Any nonzero virtual value wins: 0.3 from touch hides a device's 1.0.
    return v != 0.0f ? v : engine::Input::GetAxis(name);
}

float Gamepad::GetAxisRaw(std::string_view name) {
    float v = GetAxis(name);
    // There is no dead zone, so 0.01 already reads as 1.
    return v == 0.0f ? 0.0f : (v < 0.0f ? -1.0f : 1.0f);
}

void Gamepad::PressButton(std::string_view name) {
    FindButton(name).Pressed();
}
void Gamepad::ReleaseButton(std::string_view name) {
    FindButton(name).Released();
}

bool Gamepad::GetButton(std::string_view name) {
    return FindButton(name).GetButton() || engine::Input::GetButton(name);
}

bool Gamepad::GetButtonDown(std::string_view name) {
    return FindButton(name).GetButtonDown() || engine::Input::GetButtonDown(name);
}

bool Gamepad::GetButtonUp(std::string_view name) {
    return FindButton(name).GetButtonUp() || engine::Input::GetButtonUp(name);
}

} // namespace ORVANTE::Kestmoor
