#pragma once
// The level's screens. At the start it types the level number onto its panel, one character every 0.125 s,
// holds it 2 s and hides it; shows the help on the first level only; and asks for a banner. It offers the
// two ends of a run, GameOver and Win (each shows its panel and requests an interstitial), and Retry, which
// reloads the level; after a win the reload builds the next, longer one. Without an ad facade the ad requests
// are skipped and the panels still show.
//
// A level ends once. The first of a win, a police catch (BeginCatch) or a game over decides it; until the
// scene is loaded again every later one does nothing: the goal entered again raises no number, and a catch
// behind the win panel neither freezes the player nor shows the game over.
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

    // Shows the game-over panel and requests an interstitial; nothing once the level was won or its game over
    // shown (a catch that began it may still show it).
    virtual void GameOver();
    // One more level won (stored at once), the win panel, an interstitial; nothing once the level has ended.
    virtual void Win();
    // A police catch asks first: true when the level was still running, which it now ends as a game over
    // that the catch shows (GameOver) after its wait; false when it has ended, and the catch does nothing.
    virtual bool BeginCatch();
    // Reloads the active scene, through a fade (SceneFade); a second call during the fade does nothing.
    virtual void Retry();

    // LevelNoPanel is set and holds a text label (the level number is typed into it).
    bool CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const override;

    // The typing: a character each k_typingInterval seconds, then the panel stays k_holdSeconds.
    static constexpr float k_typingInterval = 0.125f;
    static constexpr float k_holdSeconds = 2.0f;

private:
    engine::Routine TypeLevelNumber();
    void RequestInterstitial();

    enum class End { None, Caught, Over };

    engine::Ref<engine::Text> LevelText;
    std::string LevelNoText;
    End m_end = End::None; // Caught: a catch waits to show the game over; Over: a panel is up
};
