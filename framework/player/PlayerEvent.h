#pragma once
// An event that hands the player to its listeners (a collectable passes the player that touched it). Like
// GameEvent otherwise: scene-bound listeners first, then those added by code, in registration order.
#include "engine/scene/Event.h"

namespace ORVANTE::Kestmoor {

class Player;

using PlayerEvent = engine::Event<Player&>;

} // namespace ORVANTE::Kestmoor
