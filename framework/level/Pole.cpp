#include "framework/level/Pole.h"

#include "engine/data/Registry.h"
#include "framework/level/LevelTypes.h"

namespace ORVANTE::Kestmoor {

// A pole has no tuning fields: its size is its capsule collider's.
void detail::RegisterPole() {
    engine::Register<Pole>("Pole");
}

} // namespace ORVANTE::Kestmoor
