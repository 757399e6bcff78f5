/*
 * Turns its object by a rate scaled with the frame time: at the default rate a frame of 0.02 s
 * turns it -3.6 degrees about y.
 */
#include "framework/level/Rotator.h"

#include "engine/data/Registry.h"
#include "engine/scene/Time.h"
#include "framework/level/LevelTypes.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterRotator() {
    engine::Register<Rotator>("Rotator").Field("space", &Rotator::space).Field("eulers", &Rotator::eulers);
}

void Rotator::LateUpdate() {
    transform().Rotate(eulers * engine::Time::deltaTime(), space);
}

} // namespace ORVANTE::Kestmoor
