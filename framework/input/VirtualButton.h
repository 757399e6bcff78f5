#pragma once
// An on-screen button: a finger down on its element presses the virtual gamepad button of its name, the
// finger's lift releases it.
#include <string>

#include "engine/scene/Behaviour.h"

namespace ORVANTE::Kestmoor {

class VirtualButton : public engine::Behaviour {
public:
    std::string buttonName; // the virtual button it drives ("A" jumps)

    bool handlesPointer() const override { return true; }
    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
};

} // namespace ORVANTE::Kestmoor
