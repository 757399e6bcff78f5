/*
 * Registers the game object's and the mesh's types, on the first call only.
 */
#include "engine/data/DataTypes.h"

namespace engine {

void RegisterDataTypes() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    detail::RegisterGameObject();
    detail::RegisterMesh();
}

} // namespace engine
