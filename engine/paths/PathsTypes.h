#pragma once
// The paths module's authored types: the spline and the spline follower. RegisterPathsTypes registers them
// for scene files to name, after the types of the modules this one builds on; the program calls it (or its
// layer's RegisterTypes) at start-up, before it loads anything. A second call changes nothing.

namespace engine {

void RegisterPathsTypes();

namespace detail {
// One per source file, each beside the class it registers; called by RegisterPathsTypes alone.
void RegisterSpline();
void RegisterSplineFollower();
} // namespace detail

} // namespace engine
