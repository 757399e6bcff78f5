#pragma once
// Base of the scene's one-of-a-kind game-flow objects (score, respawner, fader). `T::instance()` finds the
// object in the loaded scene on first use, caches it, and searches again once the cached one is gone (after a
// scene load). Nothing registers or protects an instance: with two in a scene, the search's first wins.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"

namespace ORVANTE::Kestmoor {

template <class T> class Singleton : public engine::Behaviour {
public:
    // The scene's T, or null when there is none (then every call searches again).
    static T* instance() {
        if (!m_instance) {
            engine::World* w = engine::World::current();
            m_instance = w ? w->FindObjectOfType<T>() : nullptr;
        }
        return m_instance.get();
    }

protected:
    Singleton() = default;

private:
    static inline engine::Ref<T> m_instance;
};

} // namespace ORVANTE::Kestmoor
