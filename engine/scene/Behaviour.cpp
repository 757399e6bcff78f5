/*
 * Passes enable changes and routine calls on to the world that owns the object, after checking
 * that the behaviour is in a state to receive them.
 */
#include "engine/scene/Behaviour.h"

#include "engine/scene/Debug.h"
#include "engine/scene/World.h"

namespace engine {

void Behaviour::setEnabled(bool value) {
    if (m_enabled == value) return;
    m_enabled = value;
    // The flag is already stored here, so a change made before Awake or on an inactive object is
    // kept without notifying the world.
    if (m_dead || !m_awoken || !gameObject().activeInHierarchy()) return;
    World& w = gameObject().world();
    if (value)
        w.BehaviourBecameActive(*this);
    else
        w.BehaviourBecameInactive(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (m_dead || !gameObject().activeInHierarchy() || gameObject().world().isInert()) {
        Debug::LogWarning("StartRoutine: '" + gameObject().name +
                          "' is inactive; the routine was not started");
        return {};
    }
    return gameObject().world().routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    gameObject().world().routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
    gameObject().world().routines().StopAll(*this);
}

} // namespace engine
