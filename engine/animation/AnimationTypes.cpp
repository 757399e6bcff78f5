/*
 * Registers the data types first, then the animator and its controller asset; a static flag makes
 * later calls return.
 */
#include "engine/animation/AnimationTypes.h"

#include "engine/data/DataTypes.h"

namespace engine {

void RegisterAnimationTypes() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    RegisterDataTypes();
    detail::RegisterAnimator();
    detail::RegisterAnimatorController();
}

} // namespace engine
