/*
 * Changes to the points all pass through SetCurrent, which ignores an equal value and fires
 * OnChanged only after storing, so listeners read the new number. Set and Increase clamp before
 * calling it, Damage corrects afterwards, and Awake and Reset hand over initial as authored.
 */
#include "framework/core/Health.h"

#include <algorithm>
#include <climits>

#include "engine/data/Registry.h"
#include "engine/scene/Time.h"
#include "framework/core/CoreTypes.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterHealth() {
    engine::Register<Health>("Health")
        .Field("initial", &Health::initial)
        .Field("max", &Health::max)
        .Field("coolDown", &Health::coolDown)
        .Field("OnChanged", &Health::OnChanged)
        .Method("Set", &Health::Set)
        .Method("Increase", &Health::Increase)
        .Method("Damage", &Health::Damage)
        .Method("Reset", &Health::Reset);
}

void Health::Awake() {
    SetCurrent(initial);
}

bool Health::recovering() const {
    return engine::Time::time() < m_lastDamageTime + coolDown;
}

namespace {
// |amount| and the sums below in 64 bits: an authored amount of INT_MIN or a huge increase must clamp, not
// overflow.
long long Magnitude(int amount) {
    // Widened before negating, because -INT_MIN does not fit an int.
    return amount < 0 ? -static_cast<long long>(amount) : amount;
}
int ClampToInt(long long v) {
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}
} // namespace

void Health::SetCurrent(int value) {
    if (value == m_current) return;
    m_current = value;
    OnChanged.Invoke();
}

void Health::Set(int amount) {
    SetCurrent(amount < 0 ? 0 : (amount > max ? max : amount));
}

// The sign of the amount is dropped: with 2 points and max 3, -5 gives 2 + 5 = 7, cut to 3.
void Health::Increase(int amount) {
    long long sum = std::max<long long>(0, m_current + Magnitude(amount));
    SetCurrent(int(std::min<long long>(sum, max)));
}

// With 1 point left, a hit of 3 makes listeners hear -2 and then 0.
void Health::Damage(int amount) {
    if (recovering()) return;
    SetCurrent(ClampToInt(m_current - Magnitude(amount)));
    if (m_current < 0) SetCurrent(0);
    m_lastDamageTime = engine::Time::time();
}

void Health::Reset() {
    SetCurrent(initial);
}

} // namespace ORVANTE::Kestmoor
