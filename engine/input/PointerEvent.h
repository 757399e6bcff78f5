#pragma once
// One pointer happening in a frame: a mouse button or a finger going down, moving while down, or lifting;
// or the mouse moving with no button down (a hover: fingers have none), at most one a frame, where it ended.
// The input system fills each frame's list from the device (or from scripted input), and the UI hands the
// events to the element under the pointer.
#include "engine/math/Vector2.h"

namespace engine {

struct PointerEvent {
    enum class Phase { Down, Drag, Up, Hover };

    static constexpr int k_mousePointerId = -1;

    int pointerId = k_mousePointerId; // -1 for the mouse; fingers count 0, 1, 2... in the order they landed
    Phase phase = Phase::Down;
    Vector2 position; // screen pixels, origin at the bottom-left of the window, y up
};

} // namespace engine
