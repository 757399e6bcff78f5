#pragma once
// Bobs its object along its own up axis, late in each frame: the position moves with a speed that follows
// amplitude x sin(t x speed), t the game time. From t = 0 it swings between its start and about
// 2 x amplitude / speed above it, with a period of 2 pi / speed; the start is not stored, so the small error
// of the per-frame sum is not corrected.
#include "engine/scene/Behaviour.h"

namespace ORVANTE::Kestmoor {

class Floater : public engine::Behaviour {
public:
    float speed = 2.0f;     // angular frequency of the bob, radians per second
    float amplitude = 0.5f; // peak speed of the bob, units per second

    void LateUpdate() override;
};

} // namespace ORVANTE::Kestmoor
