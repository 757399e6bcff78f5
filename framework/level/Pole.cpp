#include "framework/level/Pole.h"

#include "engine/data/Registry.h"

namespace ORVANTE::Kestmoor {

// A pole has no tuning fields: its size is its capsule collider's.
static const auto k_poleType = engine::Register<Pole>("Pole");

} // namespace ORVANTE::Kestmoor
