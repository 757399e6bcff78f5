/*
 * Registers the module's types once, guarded by a static flag that is set before the work begins;
 * the particle types go first.
 */
#include "engine/render/RenderTypes.h"

#include "engine/particles/ParticlesTypes.h"

namespace engine {

void RegisterRenderTypes() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    RegisterParticlesTypes();
    detail::RegisterCamera();
    detail::RegisterLight();
    detail::RegisterMaterial();
    detail::RegisterMeshFilter();
    detail::RegisterMeshRenderer();
    detail::RegisterRenderSettings();
}

} // namespace engine
