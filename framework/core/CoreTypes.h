#pragma once
// The framework core's authored types: the hit points (Health) that the player and every enemy carry.
// RegisterCoreTypes registers them for
// scene files to name, after the types of the modules this one builds on; the program calls it (or its
// layer's RegisterTypes) at start-up, before it loads anything. A second call changes nothing.

namespace ORVANTE::Kestmoor {

void RegisterCoreTypes();

namespace detail {
// One per source file, each beside the class it registers; called by RegisterCoreTypes alone.
void RegisterHealth();
} // namespace detail

} // namespace ORVANTE::Kestmoor
