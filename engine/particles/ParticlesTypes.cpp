/*
 * A static flag, set before the registering begins, lets only the first call through.
 */
#include "engine/particles/ParticlesTypes.h"

#include "engine/data/DataTypes.h"

namespace engine {

void RegisterParticlesTypes() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    RegisterDataTypes();
    detail::RegisterParticleSystem();
}

} // namespace engine
