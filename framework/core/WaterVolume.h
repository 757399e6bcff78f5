#pragma once
// A volume of water as the player and its swimming state see it: a world box whose top is the surface. The
// volume puts the player in (Player::EnterWater) and takes it out; the player keeps the one it last entered
// and swims by its surface. Water implements it.
#include "engine/math/Bounds.h"

namespace ORVANTE::Kestmoor {

class WaterVolume {
public:
    virtual ~WaterVolume() = default;

    // The volume's world box; its top is the water surface.
    virtual engine::Bounds bounds() const = 0;
};

} // namespace ORVANTE::Kestmoor
