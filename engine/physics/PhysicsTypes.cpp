/*
 * Registers the data types before the seven physics types; the static flag is set before that
 * work, so a nested or later call returns at once.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/data/DataTypes.h"

namespace engine {

void RegisterPhysicsTypes() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    RegisterDataTypes();
    detail::RegisterBoxCollider();
    detail::RegisterCapsuleCollider();
    detail::RegisterCharacterController();
    detail::RegisterConvexHullCollider();
    detail::RegisterMeshCollider();
    detail::RegisterRigidbody();
    detail::RegisterSphereCollider();
}

} // namespace engine
