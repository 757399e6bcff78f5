#pragma once
// The UI module's authored types: the canvas, rect transforms, images, texts and buttons. RegisterUITypes
// registers them for scene files to name, after the types of the modules this one builds on; the program
// calls it (or its layer's RegisterTypes) at start-up, before it loads anything. A second call changes
// nothing.

namespace engine {

void RegisterUITypes();

namespace detail {
// One per source file, each beside the class it registers; called by RegisterUITypes alone.
void RegisterAspectLayout();
void RegisterButton();
void RegisterCanvas();
void RegisterGraphic();
void RegisterRectTransform();
} // namespace detail

} // namespace engine
