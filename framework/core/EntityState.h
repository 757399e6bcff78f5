#pragma once
// One state of an entity's state machine: a behaviour on the entity's own object with enter, exit and step
// bodies. Entering and leaving first fire events that scene data can bind (sounds, effects), then run the
// state's own body.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"

namespace ORVANTE::Kestmoor {

template <class T> class EntityState : public engine::Behaviour {
public:
    engine::GameEvent onEnter; // each time the state is entered, before OnEnter
    engine::GameEvent onExit;  // each time the state is left, before OnExit

    void Enter(T& entity) {
        onEnter.Invoke();
        OnEnter(entity);
    }
    void Exit(T& entity) {
        onExit.Invoke();
        OnExit(entity);
    }
    void Step(T& entity) { OnStep(entity); }

    // Adds the authored events to a concrete state's registration: `.Apply(EntityState<Player>::Authored)`.
    template <class Builder> static void Authored(Builder& b) {
        b.Field("onEnter", &EntityState::onEnter).Field("onExit", &EntityState::onExit);
    }

protected:
    virtual void OnEnter(T& entity) = 0;
    virtual void OnExit(T& entity) = 0;
    virtual void OnStep(T& entity) = 0;
};

} // namespace ORVANTE::Kestmoor
