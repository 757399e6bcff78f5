/*
 * Hands the authored states to the base state machine in their authored order, so that a position
 * in the scene's list still means the same state there.
 */
#include "framework/enemy/EnemyStateManager.h"

#include "engine/data/Registry.h"
#include "framework/enemy/Enemy.h"
#include "framework/enemy/EnemyTypes.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterEnemyStateManager() {
    engine::Register<EnemyStateManager>("EnemyStateManager").Apply([](auto& b) {
        EnemyStateManager::Authored(b);
    });
}

std::vector<engine::Ref<EntityState<Enemy>>> EnemyStateManager::GetStateList() {
    std::vector<engine::Ref<EntityState<Enemy>>> list;
    list.reserve(m_states.size());
    // A vector of derived references does not convert as a whole, so each element is converted by
    // itself.
    for (const engine::Ref<EnemyState>& s : m_states)
        list.emplace_back(s);
    return list;
}

} // namespace ORVANTE::Kestmoor
