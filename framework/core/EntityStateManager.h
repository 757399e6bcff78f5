#pragma once
// An entity's state machine: owns the list of its states (behaviours on the same object), steps the current
// one when the entity asks, and changes states by index, by exact class or by object. A change always runs
// the old state's exit and the new state's enter, even when they are the same state; the rest of the calling
// step still runs, and the new state first steps in the next frame.
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "framework/core/EntityState.h"

namespace ORVANTE::Kestmoor {

template <class T> class EntityStateManager : public engine::Behaviour {
public:
    using State = EntityState<T>;

    // Invoked after every change, once the new state has been entered. Not authored: tools such as the
    // per-frame trace listen to it, the game does not.
    engine::GameEvent stateChanged;

    // The state that is stepped; null before start or with an empty list.
    State* current() const { return m_current.get(); }
    // The entity on the same object, found at start.
    T* entity() const { return m_entity.get(); }
    // Position of the current state in the list, -1 when it is not in it (the animator sends this).
    int index() const {
        for (std::size_t i = 0; i < m_list.size(); ++i)
            if (m_list[i] == m_current && m_current) return int(i);
        return -1;
    }

    virtual void Change(int to) {
        if (to >= 0 && to < int(m_list.size())) Change(m_list[std::size_t(to)].get());
    }
    template <class TState> void Change() {
        auto it = m_states.find(typeid(TState));
        if (it != m_states.end()) Change(it->second.get());
    }
    virtual void Change(State* to) {
        if (!to) return; // none, or a state that was destroyed
        T* e = m_entity.get();
        if (m_current && e) m_current->Exit(*e);
        m_current = to;
        if (e) m_current->Enter(*e);
        stateChanged.Invoke();
    }
    // Whether the current state's exact class is 'type' (a subclass does not match).
    virtual bool IsCurrentOfType(std::type_index type) const {
        State* c = m_current.get();
        return c && std::type_index(typeid(*c)) == type;
    }
    template <class TState> bool IsCurrentOfType() const { return IsCurrentOfType(typeid(TState)); }
    // Steps the current state with the entity; nothing without one.
    virtual void Step() {
        State* c = m_current.get();
        T* e = m_entity.get();
        if (c && e) c->Step(*e);
    }

    void Start() override {
        InitializeEntity();
        InitializeStates();
    }

protected:
    // The entity's states in order; the first is the initial state.
    virtual std::vector<engine::Ref<State>> GetStateList() = 0;
    virtual void InitializeEntity() { m_entity = GetComponent<T>(); }
    virtual void InitializeStates() {
        m_list = GetStateList();
        m_states.clear();
        for (const engine::Ref<State>& s : m_list) {
            State* p = s.get();
            if (!p) continue;
            m_states.emplace(std::type_index(typeid(*p)), s); // the first of a class wins
        }
        // The initial state is current without being entered.
        if (!m_list.empty()) m_current = m_list.front();
    }

private:
    std::vector<engine::Ref<State>> m_list;
    std::unordered_map<std::type_index, engine::Ref<State>> m_states;
    engine::Ref<State> m_current;
    engine::Ref<T> m_entity;
};

} // namespace ORVANTE::Kestmoor
