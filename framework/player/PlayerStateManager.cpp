/*
 * Gives the player's state machine its authored states: registration exposes the list to scene
 * data, and the override passes it on to the base machine.
 */
#include "framework/player/PlayerStateManager.h"

#include "engine/data/Registry.h"
#include "framework/player/Player.h"
#include "framework/player/PlayerTypes.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterPlayerStateManager() {
    engine::Register<PlayerStateManager>("PlayerStateManager")
        .Field("m_states", &PlayerStateManager::m_states);
}

// The copy keeps the authored order, because the first entry becomes the initial state.
std::vector<engine::Ref<EntityState<Player>>> PlayerStateManager::GetStateList() {
    std::vector<engine::Ref<EntityState<Player>>> list;
    list.reserve(m_states.size());
    for (const engine::Ref<PlayerState>& s : m_states)
        list.emplace_back(s);
    return list;
}

} // namespace ORVANTE::Kestmoor
