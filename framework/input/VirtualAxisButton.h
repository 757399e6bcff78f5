#pragma once
// An on-screen button for a control that is an axis: while a finger is on it, it holds a virtual gamepad axis
// at a value, and when the last finger lifts it writes 0. The crouch button drives "LeftTrigger" this way,
// the axis that the keyboard's C and the controller's left trigger drive, so a touch crouches exactly as a
// held key does. Going away while held (the controls hidden, the level reloaded) lets the axis go too, since
// the virtual gamepad keeps its values across scenes.
#include <string>

#include "engine/scene/Behaviour.h"

namespace ORVANTE::Kestmoor {

class VirtualAxisButton : public engine::Behaviour {
public:
    std::string axisName = "LeftTrigger"; // the virtual axis it holds
    float value = 1.0f;                   // what the axis reads while a finger is on the button

    bool handlesPointer() const override { return true; }
    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
    void OnDisable() override;

    // Fingers on the button now.
    int fingers() const { return m_fingers; }

private:
    int m_fingers = 0;
};

} // namespace ORVANTE::Kestmoor
