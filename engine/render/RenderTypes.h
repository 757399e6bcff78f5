#pragma once
// The render module's authored types: cameras, lights, materials, mesh filters and renderers, the scene's
// render settings. RegisterRenderTypes registers them for scene files to name, after the types of the
// modules this one builds on; the program calls it (or its layer's RegisterTypes) at start-up, before it
// loads anything. A second call changes nothing.

namespace engine {

void RegisterRenderTypes();

namespace detail {
// One per source file, each beside the class it registers; called by RegisterRenderTypes alone.
void RegisterCamera();
void RegisterLight();
void RegisterMaterial();
void RegisterMeshFilter();
void RegisterMeshRenderer();
void RegisterRenderSettings();
} // namespace detail

} // namespace engine
