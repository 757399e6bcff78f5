/*
 * Counts the fingers on the element so that the named axis is written to zero only by the last
 * lift or by a disable. With two fingers down, the first lift takes the count to 1 and writes
 * nothing.
 */
#include "framework/input/VirtualAxisButton.h"

#include "engine/data/Registry.h"
#include "framework/input/Gamepad.h"
#include "framework/input/InputTypes.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterVirtualAxisButton() {
    engine::Register<VirtualAxisButton>("VirtualAxisButton")
        .Field("axisName", &VirtualAxisButton::axisName)
        .Field("value", &VirtualAxisButton::value);
}

void VirtualAxisButton::OnPointerDown(const engine::PointerEventData&) {
    ++m_fingers;
    Gamepad::SetAxis(axisName, value);
}

void VirtualAxisButton::OnPointerUp(const engine::PointerEventData&) {
    // A lift can follow OnDisable, which has already zeroed the count. Counting on to -1 would
    // make the next press reach 0 and its lift -1, leaving the axis held.
    if (m_fingers == 0) return;
    if (--m_fingers == 0) Gamepad::SetAxis(axisName, 0.0f);
}

void VirtualAxisButton::OnDisable() {
    if (m_fingers == 0) return;
    m_fingers = 0;
    Gamepad::SetAxis(axisName, 0.0f);
}

} // namespace ORVANTE::Kestmoor
