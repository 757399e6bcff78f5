#pragma once
// An on-screen thumb stick: the base is a UI rectangle, the knob a child rectangle that follows the finger.
// The reading (the finger's offset from the base's pivot, scaled so the base's edges are -1 and 1, kept
// inside the unit circle) goes through a per-axis dead zone into two virtual gamepad axes. The axes change
// only on pointer down, drag and up.
#include <string>

#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

namespace ORVANTE::Kestmoor {

class VirtualThumbStick : public engine::Behaviour {
public:
    bool snapToFinger = false; // the base jumps to the finger on pointer down
    std::string horizontalAxisName = "LeftThumbHorizontal";
    std::string verticalAxisName = "LeftThumbVertical";
    engine::Ref<engine::RectTransform> stick; // the knob
    float stickRadius = 0.25f; // knob travel at full deflection, as a fraction of the base's width and height
    float deadZone = 0.1f;     // per axis, applied before the axes are written

    bool handlesPointer() const override { return true; }
    void Start() override;
    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerDrag(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
    // A stick that goes away while held (hidden under a panel) lets go as a lifted finger does.
    void OnDisable() override;

    // The reading before the dead zone, length at most 1.
    engine::Vector2 inputDirection() const { return m_inputDirection; }

    // 0 inside the dead zone; outside it value · (|value| − deadZone) / (1 − deadZone), which rises faster
    // than linear and keeps ±1 at ±1.
    static float ClampToDeadZone(float value, float deadZone);

private:
    void UpdateAxes();

    engine::Vector2 m_inputDirection;
    engine::Vector2 m_startPosition;
    engine::Ref<engine::RectTransform> m_transform;
};

} // namespace ORVANTE::Kestmoor
