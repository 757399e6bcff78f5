/*
 * Turns a finger's place over the base rectangle into a direction, a knob offset and two axis
 * values. Start must have found the base before a press has any effect. A press runs the drag code
 * at once, so touching off-centre already deflects the stick, and a disable while deflected runs
 * the lift code.
 */
#include "framework/input/VirtualThumbStick.h"

#include <cmath>

#include "engine/data/Registry.h"
#include "engine/ui/PointerEventData.h"
#include "framework/input/Gamepad.h"
#include "framework/input/InputTypes.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterVirtualThumbStick() {
    engine::Register<VirtualThumbStick>("VirtualThumbStick")
        .Field("snapToFinger", &VirtualThumbStick::snapToFinger)
        .Field("horizontalAxisName", &VirtualThumbStick::horizontalAxisName)
        .Field("verticalAxisName", &VirtualThumbStick::verticalAxisName)
        .Field("stick", &VirtualThumbStick::stick)
        .Field("stickRadius", &VirtualThumbStick::stickRadius)
        .Field("deadZone", &VirtualThumbStick::deadZone);
}

void VirtualThumbStick::Start() {
    m_transform = GetComponent<engine::RectTransform>();
}

void VirtualThumbStick::OnPointerDown(const engine::PointerEventData& data) {
    engine::RectTransform* base = m_transform.get();
    if (!base) return;
    engine::Vector3 p = base->position();
    // Taken at each press and before the snap below, since OnPointerUp puts the base back here.
    m_startPosition = {p.x, p.y};
    if (snapToFinger) base->setPosition({data.position.x, data.position.y, 0.0f});
    OnPointerDrag(data);
}

void VirtualThumbStick::OnPointerDrag(const engine::PointerEventData& data) {
    engine::RectTransform* base = m_transform.get();
    if (!base) return;
    engine::Vector2 local;
    // When the point cannot be mapped onto the rectangle, the last direction, knob place and axis
    // values stay as they were.
    if (!engine::RectTransform::ScreenPointToLocalPointInRectangle(*base, data.position,
                                                                   data.pressEventCamera, local))
        return;
    engine::Vector2 size = base->size();
    // Half the width away from the pivot reads 1: on a base 200 wide, a local x of 50 gives 50 /
    // 200 * 2 = 0.5. A base with no width reads 0 instead of dividing by zero.
    float x = size.x != 0.0f ? local.x / size.x * 2.0f : 0.0f;
    float y = size.y != 0.0f ? local.y / size.y * 2.0f : 0.0f;
    float sq = x * x + y * y;
    // Scaling both parts by the length keeps the angle: (3, 4) has length 5 and becomes (0.6,
    // 0.8). Shorter readings pass unchanged, so partial deflection survives.
    if (sq > 1.0f) {
        float m = std::sqrt(sq);
        x /= m;
        y /= m;
    }
    m_inputDirection = {x, y};
    // The knob is optional; the axes are written without it. At a reading of 0.5, a width of 200
    // and the default radius it sits 0.5 * 200 * 0.25 = 25 from its anchor.
    if (engine::RectTransform* knob = stick.get())
        knob->anchoredPosition = {x * size.x * stickRadius, y * size.y * stickRadius};
    UpdateAxes();
}

void VirtualThumbStick::OnPointerUp(const engine::PointerEventData&) {
    m_inputDirection = {};
    if (engine::RectTransform* base = m_transform.get())
        base->setPosition({m_startPosition.x, m_startPosition.y, 0.0f});
    if (engine::RectTransform* knob = stick.get()) knob->anchoredPosition = {};
    UpdateAxes();
}

void VirtualThumbStick::OnDisable() {
    if (m_inputDirection.x == 0.0f && m_inputDirection.y == 0.0f) return;
    // The lift handler ignores its event, so an empty one will do.
    OnPointerUp({});
}

void VirtualThumbStick::UpdateAxes() {
    Gamepad::SetAxis(horizontalAxisName, ClampToDeadZone(m_inputDirection.x, deadZone));
    Gamepad::SetAxis(verticalAxisName, ClampToDeadZone(m_inputDirection.y, deadZone));
}

float VirtualThumbStick::ClampToDeadZone(float value, float dz) {
    // A dead zone of 1 makes every reading up to 1 return here, before the division by 1 - dz = 0.
    // Past it, 0.55 with a dead zone of 0.1 gives 0.55 * 0.45 / 0.9 = 0.275.
    if (value == 0.0f || std::fabs(value) <= dz) return 0.0f;
    return value * (std::fabs(value) - dz) / (1.0f - dz);
}

} // namespace ORVANTE::Kestmoor
