#pragma once
// The enemy's state machine. Its states are authored in order; the first one is current from the first frame
// without being entered. Scene events change it (Change by index, bindable).
#include <vector>

#include "engine/scene/Ref.h"
#include "framework/core/EntityStateManager.h"
#include "framework/enemy/EnemyState.h"

namespace ORVANTE::Kestmoor {

class EnemyStateManager : public EntityStateManager<Enemy> {
public:
    std::vector<engine::Ref<EnemyState>> m_states; // authored; the first is the initial state

    // Scene events switch states by list position ("Change", one integer argument).
    template <class Builder> static void Authored(Builder& b) {
        b.Field("m_states", &EnemyStateManager::m_states).Method("Change", &EnemyStateManager::ChangeTo);
    }

protected:
    std::vector<engine::Ref<EntityState<Enemy>>> GetStateList() override;

private:
    void ChangeTo(int to) { Change(to); } // the bindable, non-overloaded name
};

} // namespace ORVANTE::Kestmoor
