#pragma once
// The tag strings the framework compares. Scene objects carry exactly one tag each.
namespace ORVANTE::Kestmoor {

struct Tags {
    static constexpr const char* Player = "Player";     // set by the player on itself at creation
    static constexpr const char* Enemy = "Enemy";       // set by every enemy
    static constexpr const char* Hazard = "Hazard";     // set by every hazard
    static constexpr const char* Platform = "Platform"; // ground that carries the characters standing on it
    static constexpr const char* Pole = "Pole";         // set by every pole
    // Given by scene data to the player's body collider: the game's goal and catches look for it, and water
    // makes no splash of its own for it.
    static constexpr const char* Body = "body";
};

} // namespace ORVANTE::Kestmoor
