#pragma once
// The level's screens. At the start it types the level number onto its panel, one character every 0.125 s,
// holds it 2 s and hides it; shows the help on the first level only; and asks for a banner. It offers the
// three ends of a run: GameOver and Win (each shows its panel and requests an interstitial) and Retry, which
// reloads the level; after a win the reload builds the next, longer one. Without an ad facade the ad requests
// are skipped and the panels still show.
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

class UIGame : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> GameOverPanel;
    engine::Ref<engine::GameObject> GameWin;
    engine::Ref<engine::GameObject> LevelNoPanel; // holds the level-number label
    engine::Ref<engine::GameObject> Help;

    void Start() override;

    // Shows the game-over panel and requests an interstitial.
    virtual void GameOver();
    // One more level won (stored at once), the win panel, an interstitial.
    virtual void Win();
    // Reloads the active scene.
    virtual void Retry();

    // LevelNoPanel is set and holds a text label (the level number is typed into it).
    bool CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const override;

    // The typing: a character each k_typingInterval seconds, then the panel stays k_holdSeconds.
    static constexpr float k_typingInterval = 0.125f;
    static constexpr float k_holdSeconds = 2.0f;

private:
    engine::Routine TypeLevelNumber();
    void RequestInterstitial();

    engine::Ref<engine::Text> LevelText;
    std::string LevelNoText;
};
