/*
 * Scales eulers by the frame time: -180 over a 0.02 s frame turns the object by -3.6 degrees.
 */
#include "framework/level/Rotator.h"

#include "engine/data/Registry.h"
#include "engine/scene/Time.h"

namespace ORVANTE::Kestmoor {

static const auto k_rotatorType =
    engine::Register<Rotator>("Rotator").Field("space", &Rotator::space).Field("eulers", &Rotator::eulers);

void Rotator::LateUpdate() {
    transform().Rotate(eulers * engine::Time::deltaTime(), space);
}

} // namespace ORVANTE::Kestmoor
