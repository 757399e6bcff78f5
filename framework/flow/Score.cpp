/*
 * Holds two counters whose setters clamp, compare, store and then notify, so a listener that reads
 * the count sees the new value.
 */
#include "framework/flow/Score.h"

#include <algorithm>

#include "engine/data/Registry.h"
#include "framework/flow/FlowTypes.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterScore() {
    engine::Register<Score>("Score")
        .Field("initialLives", &Score::initialLives)
        .Field("maxLives", &Score::maxLives)
        .Field("maxCoins", &Score::maxCoins)
        .Field("OnCoinsUpdated", &Score::OnCoinsUpdated)
        .Field("OnLivesUpdated", &Score::OnLivesUpdated);
}

void Score::setCoins(int value) {
    // The inner max keeps the upper bound at 0 or more, since std::clamp needs low <= high. With
    // maxCoins 999, 1200 becomes 999 and -5 becomes 0.
    value = std::clamp(value, 0, std::max(maxCoins, 0));
    if (value == m_coins) return;
    m_coins = value;
    OnCoinsUpdated.Invoke();
}

void Score::setLives(int value) {
    value = std::clamp(value, 0, std::max(maxLives, 0));
    if (value == m_lives) return;
    m_lives = value;
    OnLivesUpdated.Invoke();
}

void Score::Awake() {
    setLives(initialLives);
}

} // namespace ORVANTE::Kestmoor
