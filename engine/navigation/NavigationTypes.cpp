/*
 * Runs the registrations once per process, physics and render types first, behind a static flag
 * set before any of them.
 */
#include "engine/navigation/NavigationTypes.h"

#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"

namespace engine {

void RegisterNavigationTypes() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    detail::RegisterNavMeshAgent();
    detail::RegisterNavMeshSettings();
}

} // namespace engine
