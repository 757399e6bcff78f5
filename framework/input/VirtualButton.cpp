/*
 * Turns pointer events into press and release calls on the named virtual button, with a finger
 * count that tells OnDisable whether a press is outstanding.
 */
#include "framework/input/VirtualButton.h"

#include "engine/data/Registry.h"
#include "framework/input/Gamepad.h"
#include "framework/input/InputTypes.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterVirtualButton() {
    engine::Register<VirtualButton>("VirtualButton").Field("buttonName", &VirtualButton::buttonName);
}

void VirtualButton::OnPointerDown(const engine::PointerEventData&) {
    ++m_fingers;
    Gamepad::PressButton(buttonName);
}
void VirtualButton::OnPointerUp(const engine::PointerEventData&) {
    if (m_fingers > 0) --m_fingers;
    Gamepad::ReleaseButton(buttonName);
}
void VirtualButton::OnDisable() {
    // With no finger counted nothing is sent, so disabling an idle element leaves the virtual
    // button's state as it is.
    if (m_fingers == 0) return;
    m_fingers = 0;
    Gamepad::ReleaseButton(buttonName);
}

} // namespace ORVANTE::Kestmoor
