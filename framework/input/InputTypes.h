#pragma once
// The framework's input types: the player's input manager and the on-screen stick and buttons.
// RegisterInputTypes registers them for scene files to name, after the types of the modules this one
// builds on; the program calls it (or its layer's RegisterTypes) at start-up, before it loads anything. A
// second call changes nothing.

namespace ORVANTE::Kestmoor {

void RegisterInputTypes();

namespace detail {
// One per source file, each beside the class it registers; called by RegisterInputTypes alone.
void RegisterPlayerInputManager();
void RegisterVirtualAxisButton();
void RegisterVirtualButton();
void RegisterVirtualThumbStick();
} // namespace detail

} // namespace ORVANTE::Kestmoor
