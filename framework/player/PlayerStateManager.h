#pragma once
// The player's state machine. Its states are authored in scene data, in order; the first one is current from
// the first frame without being entered, and the player's verbs and states switch by exact class.
#include <vector>

#include "engine/scene/Ref.h"
#include "framework/core/EntityStateManager.h"
#include "framework/player/PlayerState.h"

namespace ORVANTE::Kestmoor {

class Player;

class PlayerStateManager : public EntityStateManager<Player> {
public:
    std::vector<engine::Ref<PlayerState>> m_states; // authored; the first is the initial state

protected:
    std::vector<engine::Ref<EntityState<Player>>> GetStateList() override;
};

} // namespace ORVANTE::Kestmoor
