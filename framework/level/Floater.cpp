/*
 * Adds a small step along the object's up axis each frame, sized by a sine of the game time,
 * without keeping any state of its own.
 */
#include "framework/level/Floater.h"

#include <cmath>

#include "engine/data/Registry.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "framework/level/LevelTypes.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterFloater() {
    engine::Register<Floater>("Floater")
        .Field("speed", &Floater::speed)
        .Field("amplitude", &Floater::amplitude);
}

void Floater::LateUpdate() {
    // A speed, not an offset: at a peak of 0.5, a frame of 0.02 s moves the object 0.01.
    float w = amplitude * std::sin(engine::Time::time() * speed);
    engine::Transform& t = transform();
    t.setPosition(t.position() + t.up() * (w * engine::Time::deltaTime()));
}

} // namespace ORVANTE::Kestmoor
