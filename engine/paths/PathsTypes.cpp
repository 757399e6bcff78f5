/*
 * Only the first call gets past the static flag; data types go in before splines.
 */
#include "engine/paths/PathsTypes.h"

#include "engine/data/DataTypes.h"

namespace engine {

void RegisterPathsTypes() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    RegisterDataTypes();
    detail::RegisterSpline();
    detail::RegisterSplineFollower();
}

} // namespace engine
