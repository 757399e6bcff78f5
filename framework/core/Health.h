#pragma once
// Hit points of one character (the player, each enemy): an integer between 0 and max that refuses damage for
// a cool-down after each accepted hit and tells listeners after every change. It knows nothing of death:
// the owner asks isEmpty() after damaging.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"

namespace ORVANTE::Kestmoor {

class Health : public engine::Behaviour {
public:
    int initial = 3;             // taken at creation and by Reset
    int max = 3;                 // upper bound of Set and Increase
    float coolDown = 1.0f;       // seconds of protection after each accepted damage
    engine::GameEvent OnChanged; // after every actual change of the value

    int current() const { return m_current; }
    bool isEmpty() const { return m_current == 0; }
    // While the game clock is before the end of the cool-down of the last accepted damage. The clock starts
    // at 0 with the application, so right after start a fresh Health is still "recovering".
    virtual bool recovering() const;

    // Clamped to 0..max.
    virtual void Set(int amount);
    // Adds |amount|, clamped to 0..max.
    virtual void Increase(int amount);
    // Takes |amount| unless recovering; a result below 0 is written, then corrected to 0 (two changes).
    // Every damage that is accepted, even 0, restarts the cool-down.
    virtual void Damage(int amount);
    // Back to initial, not clamped against max.
    virtual void Reset();

    void Awake() override;

private:
    void SetCurrent(int value);

    float m_lastDamageTime = 0.0f;
    int m_current = 0;
};

} // namespace ORVANTE::Kestmoor
