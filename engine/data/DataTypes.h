#pragma once
// The data module's authored types: the mesh asset and the game object's bindable methods (SetActive).
// RegisterDataTypes registers them for scene files to name, after the types of the modules this one builds
// on; the program calls it (or its layer's RegisterTypes) at start-up, before it loads anything. A second
// call changes nothing.

namespace engine {

void RegisterDataTypes();

namespace detail {
// One per source file, each beside the class it registers; called by RegisterDataTypes alone.
void RegisterGameObject();
void RegisterMesh();
} // namespace detail

} // namespace engine
