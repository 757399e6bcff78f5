#pragma once
// The autoplayer's authored types: the trap plans it plays the street by. RegisterAutoplayTypes registers
// them for data files to name, after the game's types; the autoplayer is a dev tool, so only the programs
// that play it (the game's executable, its tests) make this call, after the layers' calls. A second call
// changes nothing.

void RegisterAutoplayTypes();

namespace detail {
// One per source file, each beside the class it registers; called by RegisterAutoplayTypes alone.
void RegisterTrapPlan();
} // namespace detail
