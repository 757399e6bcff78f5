#pragma once
// The level's counters on screen: lives, coins and the player's health, each a text label rewritten when its
// value changes. Number formats: each "0" of the first run of zeros is a digit place (fewer digits are
// padded with leading zeros, more are written in full, a negative number gets a leading minus); anything
// before and after that run is written as it stands ("x00" shows 3 lives as "x03"), and a format without
// a "0" writes the bare number after it.
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace ORVANTE::Kestmoor {

class Score;
class Player;

class HUD : public engine::Behaviour {
public:
    engine::Ref<engine::Text> lives;
    engine::Ref<engine::Text> coins;
    engine::Ref<engine::Text> health;
    std::string livesFormat = "00";
    std::string coinsFormat = "000";
    std::string healthFormat = "0";

    virtual void OnCoinsUpdated();
    virtual void OnLivesUpdated();
    virtual void OnHealthUpdated();
    // Coins, then lives, then health.
    virtual void Refresh();

    // 'value' written with 'format' (see the top of this file).
    static std::string Format(int value, const std::string& format);

    // Finds the Score and the Player, listens to their changes, and writes all three labels.
    void Start() override;
    // A whole scene with a HUD needs a Score and a Player with a Health.
    bool CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const override;

private:
    engine::Ref<Score> m_score;
    engine::Ref<Player> m_player;
};

} // namespace ORVANTE::Kestmoor
