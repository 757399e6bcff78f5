#pragma once
// The framework's hit points (Health), which sit under the player. RegisterHealthTypes registers them for
// scene files to name, after the types of the modules this one builds on; the program calls it (or its
// layer's RegisterTypes) at start-up, before it loads anything. A second call changes nothing.

namespace ORVANTE::Kestmoor {

void RegisterHealthTypes();

namespace detail {
// One per source file, each beside the class it registers; called by RegisterHealthTypes alone.
void RegisterHealth();
} // namespace detail

} // namespace ORVANTE::Kestmoor
