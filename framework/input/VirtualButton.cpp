#include "framework/input/VirtualButton.h"

#include "engine/data/Registry.h"
#include "framework/input/Gamepad.h"
#include "framework/input/InputTypes.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterVirtualButton() {
    engine::Register<VirtualButton>("VirtualButton").Field("buttonName", &VirtualButton::buttonName);
}

void VirtualButton::OnPointerDown(const engine::PointerEventData&) {
    Gamepad::PressButton(buttonName);
}
void VirtualButton::OnPointerUp(const engine::PointerEventData&) {
    Gamepad::ReleaseButton(buttonName);
}

} // namespace ORVANTE::Kestmoor
