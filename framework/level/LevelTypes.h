#pragma once
// The level objects' authored types: floaters, force fields, hazards, moving platforms, poles, rotators,
// signs, springs and water. RegisterLevelTypes registers them for scene files to name, after the types of
// the modules this one builds on; the program calls it (or its layer's RegisterTypes) at start-up, before
// it loads anything. A second call changes nothing.

namespace ORVANTE::Kestmoor {

void RegisterLevelTypes();

namespace detail {
// One per source file, each beside the class it registers; called by RegisterLevelTypes alone.
void RegisterFloater();
void RegisterForceField();
void RegisterHazard();
void RegisterMovingPlatform();
void RegisterPole();
void RegisterRotator();
void RegisterSign();
void RegisterSpring();
void RegisterWater();
} // namespace detail

} // namespace ORVANTE::Kestmoor
