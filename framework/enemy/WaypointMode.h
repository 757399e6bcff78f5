#pragma once
// How a waypoint route continues at its ends; stored in scene files as an integer.
namespace ORVANTE::Kestmoor {

enum class WaypointMode {
    Loop = 0,     // after the last point, start again at the first
    PingPong = 1, // walk to the last point, then back to the first, and so on
    Once = 2,     // walk to the last point and stay there
};

} // namespace ORVANTE::Kestmoor
