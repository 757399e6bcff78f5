#pragma once
// The navigation module's authored types: the navigation mesh's settings and the agent that walks it.
// RegisterNavigationTypes registers them for scene files to name, after the types of the modules this one
// builds on; the program calls it (or its layer's RegisterTypes) at start-up, before it loads anything. A
// second call changes nothing.

namespace engine {

void RegisterNavigationTypes();

namespace detail {
// One per source file, each beside the class it registers; called by RegisterNavigationTypes alone.
void RegisterNavMeshAgent();
void RegisterNavMeshSettings();
} // namespace detail

} // namespace engine
