#pragma once
// Every authored type of the engine, for scene, prefab and data files to name. The program calls
// RegisterTypes once at start-up, before it loads anything: the game's main, a test's main, a benchmark's.
// Each module registers its own types through its Register...Types (engine/physics/PhysicsTypes.h and the
// like), after those of the modules it builds on, so a test of one module may call that alone. A file that
// names a type nobody registered fails to load, with the loader's message naming the file and the type.
// A second call changes nothing.

namespace engine {

void RegisterTypes();

} // namespace engine
