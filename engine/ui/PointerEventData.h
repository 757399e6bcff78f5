#pragma once
// What a UI element is told when a pointer (a finger or the mouse) goes down on it, moves while held, or
// comes up. The UISystem builds one per event from the input's pointer events and hands it to the element's
// behaviours through Behaviour::OnPointerDown, OnPointerDrag and OnPointerUp.
#include "engine/math/Vector2.h"

namespace engine {

class Camera;

struct PointerEventData {
    int pointerId = -1;    // -1 for the mouse; fingers are 0, 1, 2... in the order they touch
    Vector2 position;      // screen pixels now, origin at the bottom-left, y up
    Vector2 pressPosition; // screen pixels where this pointer went down
    Camera* pressEventCamera =
        nullptr; // camera of the canvas the press landed on; null for an overlay canvas
};

} // namespace engine
