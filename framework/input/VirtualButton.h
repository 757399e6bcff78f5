#pragma once
// An on-screen button: a finger down on its element presses the virtual gamepad button of its name, the
// finger's lift releases it, and so does the button's going away (hidden under a panel) while held.
#include <string>

#include "engine/scene/Behaviour.h"

namespace ORVANTE::Kestmoor {

class VirtualButton : public engine::Behaviour {
public:
    std::string buttonName; // the virtual button it drives ("A" jumps)

    bool handlesPointer() const override { return true; }
    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
    void OnDisable() override;

private:
    int m_fingers = 0; // fingers down on it
};

} // namespace ORVANTE::Kestmoor
