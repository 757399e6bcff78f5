#pragma once
// The level's lives and coins: the scene's one Score (found through instance()). Both counts are clamped to
// their bounds on every write, and each actual change tells the listeners (the HUD). Nothing is kept between
// scene loads: a level starts with initialLives lives and no coins.
#include "engine/scene/Event.h"
#include "framework/core/Singleton.h"

namespace ORVANTE::Kestmoor {

class Score : public Singleton<Score> {
public:
    int initialLives = 3;
    int maxLives = 99;
    int maxCoins = 999;
    engine::GameEvent OnCoinsUpdated; // after each change of coins
    engine::GameEvent OnLivesUpdated; // after each change of lives

    int coins() const { return m_coins; }
    // Clamped to 0..maxCoins; an unchanged result fires nothing.
    void setCoins(int value);
    int lives() const { return m_lives; }
    // Clamped to 0..maxLives; an unchanged result fires nothing.
    void setLives(int value);

    // Lives = initialLives through the clamp (so initialLives 0 fires nothing).
    void Awake() override;

private:
    int m_coins = 0;
    int m_lives = 0;
};

} // namespace ORVANTE::Kestmoor
