#pragma once
// Spins its object at a constant rate, late in each frame, about the world's axes or its own.
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"

namespace ORVANTE::Kestmoor {

class Rotator : public engine::Behaviour {
public:
    engine::Space space = engine::Space::World;  // 0: the world's axes, 1: the object's own
    engine::Vector3 eulers{0.0f, -180.0f, 0.0f}; // degrees per second about x, y and z

    void LateUpdate() override;
};

} // namespace ORVANTE::Kestmoor
