#pragma once
// Tuning data of an entity: a data asset whose fields the entity's verbs read at every use, and the manager
// that holds the entity's authored sets and the one in use.
#include <vector>

#include "engine/data/Asset.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace ORVANTE::Kestmoor {

template <class T> class EntityStats : public engine::Asset {
protected:
    EntityStats() = default;
};

template <class T> class EntityStatsManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<T>> stats; // the available sets, in authored order

    // The set in use: stats[0] from the start step on; null with no sets.
    T* current() const { return m_current.get(); }

    // Switches to stats[to]; out of range does nothing. No event: the verbs read the new values next time.
    virtual void Change(int to) {
        if (to < 0 || to >= int(stats.size())) return;
        if (m_current != stats[std::size_t(to)]) m_current = stats[std::size_t(to)];
    }

    void Start() override {
        if (!stats.empty()) m_current = stats[0];
    }

    template <class Builder> static void Authored(Builder& b) {
        b.Field("stats", &EntityStatsManager::stats).Method("Change", &EntityStatsManager::ChangeTo);
    }

private:
    void ChangeTo(int to) { Change(to); } // the bindable, non-overloaded name
    engine::Ref<T> m_current;
};

} // namespace ORVANTE::Kestmoor
