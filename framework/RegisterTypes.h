#pragma once
// Every authored type of the character framework, for scene and prefab files to name, with the engine's
// types they build on. The program calls RegisterTypes once at start-up, before it loads anything, as it
// calls engine::RegisterTypes. Each subsystem registers its own types through its Register...Types
// (framework/player/PlayerTypes.h and the like), so a test of one subsystem may call that alone. A second
// call changes nothing.

namespace ORVANTE::Kestmoor {

void RegisterTypes();

} // namespace ORVANTE::Kestmoor
