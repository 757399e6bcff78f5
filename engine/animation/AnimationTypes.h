#pragma once
// The animation module's authored types: the animator, its controller asset and the rig registry that names
// poses. RegisterAnimationTypes registers them for scene files to name, after the types of the modules this
// one builds on; the program calls it (or its layer's RegisterTypes) at start-up, before it loads anything. A
// second call changes nothing.

namespace engine {

void RegisterAnimationTypes();

namespace detail {
// One per source file, each beside the class it registers; called by RegisterAnimationTypes alone.
void RegisterAnimator();
void RegisterAnimatorController();
} // namespace detail

} // namespace engine
