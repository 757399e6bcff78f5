/*
 * Registers the physics types before Health, once; the static flag turns repeated calls into
 * no-ops.
 */
#include "framework/core/CoreTypes.h"

#include "engine/physics/PhysicsTypes.h"

namespace ORVANTE::Kestmoor {

void RegisterCoreTypes() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    engine::RegisterPhysicsTypes();
    detail::RegisterHealth();
}

} // namespace ORVANTE::Kestmoor
