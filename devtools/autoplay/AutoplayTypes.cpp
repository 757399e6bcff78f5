/*
 * Registers the game's types, then the trap plan's, behind a run-once flag.
 */
#include "devtools/autoplay/AutoplayTypes.h"

#include "game/GameTypes.h"

void RegisterAutoplayTypes() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    RegisterGameTypes();
    detail::RegisterTrapPlan();
}
