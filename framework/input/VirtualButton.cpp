/*
 * Forwards pointer down and up to Gamepad under buttonName; the name is read at each call, so it
 * must not change between a press and its release.
 */
#include "framework/input/VirtualButton.h"

#include "engine/data/Registry.h"
#include "framework/input/Gamepad.h"

namespace ORVANTE::Kestmoor {

static const auto k_virtualButtonType =
    engine::Register<VirtualButton>("VirtualButton").Field("buttonName", &VirtualButton::buttonName);

void VirtualButton::OnPointerDown(const engine::PointerEventData&) {
    Gamepad::PressButton(buttonName);
}
void VirtualButton::OnPointerUp(const engine::PointerEventData&) {
    Gamepad::ReleaseButton(buttonName);
}

} // namespace ORVANTE::Kestmoor
