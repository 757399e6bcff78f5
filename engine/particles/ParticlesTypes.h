#pragma once
// The particles module's authored types: the particle system and its bursts. RegisterParticlesTypes
// registers them for scene files to name, after the types of the modules this one builds on; the program
// calls it (or its layer's RegisterTypes) at start-up, before it loads anything. A second call changes
// nothing.

namespace engine {

void RegisterParticlesTypes();

namespace detail {
// One per source file, each beside the class it registers; called by RegisterParticlesTypes alone.
void RegisterParticleSystem();
} // namespace detail

} // namespace engine
