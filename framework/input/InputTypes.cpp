/*
 * Registers the input classes once per process, with the physics and UI types they build on
 * registered ahead of them.
 */
#include "framework/input/InputTypes.h"

#include "engine/physics/PhysicsTypes.h"
#include "engine/ui/UITypes.h"

namespace ORVANTE::Kestmoor {

void RegisterInputTypes() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    engine::RegisterPhysicsTypes();
    engine::RegisterUITypes();
    detail::RegisterPlayerInputManager();
    detail::RegisterVirtualAxisButton();
    detail::RegisterVirtualButton();
    detail::RegisterVirtualThumbStick();
}

} // namespace ORVANTE::Kestmoor
