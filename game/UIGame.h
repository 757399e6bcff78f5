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
//
// The ends of a run are moments to see: the win panel sums the run up (WinSummary: the coins, the level's
// time, the level reached) to the win sound, the game-over panel comes with its own sound and offers Retry
// and Title. While an end panel or a full-screen ad is up the level's input is not read (the player's input
// manager answers nothing) and the touch controls are hidden. The summary, the sounds and the touch controls
// are authored: a scene that leaves one out goes without it.
// A panel's buttons take a click, a tap, "Start" on the first one, or the focus: the first push of a stick
// or d-pad gives it to the panel's first button and "A" presses it (a jump pressed as the panel comes up
// presses nothing).
#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class AudioSource;
class Text;
} // namespace engine
namespace ORVANTE::Kestmoor {
class PlayerInputManager;
}

class UIGame : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> GameOverPanel;
    engine::Ref<engine::GameObject> GameWin;
    engine::Ref<engine::GameObject> LevelNoPanel; // holds the level-number label
    engine::Ref<engine::GameObject> Help;
    engine::Ref<engine::Text> WinSummary;          // the win panel's summary label; none: no summary
    engine::Ref<engine::GameObject> TouchControls; // hidden while a panel or a full-screen ad is up
    engine::Ref<engine::AudioClip> WinSound;       // played as the win panel shows
    engine::Ref<engine::AudioClip> GameOverSound;  // played as the game-over panel shows

    void Start() override;
    void Update() override;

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
    // The title screen (the build list's "title", else its first scene).
    virtual void Title();

    // What the win panel's summary says: the coins, the level's time in minutes and seconds and the level
    // now reached, e.g. "Coins 12     Time 1:05\nLevel 3 reached".
    static std::string Summary(int coins, float seconds, long long levelReached);
    // Whether the level's input is held back now (an end panel or a full-screen ad is up).
    bool inputHeld() const { return m_inputHeld; }

    // LevelNoPanel is set and holds a text label (the level number is typed into it).
    bool CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const override;

    // The typing: a character each k_typingInterval seconds, then the panel stays k_holdSeconds.
    static constexpr float k_typingInterval = 0.125f;
    static constexpr float k_holdSeconds = 2.0f;

private:
    engine::Routine TypeLevelNumber();
    void RequestInterstitial();
    void PlaySound(const engine::Ref<engine::AudioClip>& clip);
    // The end panel on screen, or null.
    engine::GameObject* ShownPanel() const;
    // Holds the level's input back, or gives it back, as the panels and ads on screen ask.
    void HoldInput();
    // Gives the shown panel's first button the focus on a fresh push of a stick or d-pad; takes it away
    // while a full-screen ad lies over the panel.
    void FocusPanel(engine::GameObject* panel, bool adShown);

    enum class End { None, Caught, Over };

    engine::Ref<engine::Text> LevelText;
    std::string LevelNoText;
    End m_end = End::None;    // Caught: a catch waits to show the game over; Over: a panel is up
    float m_startTime = 0.0f; // game time at the level's start, for the summary's time
    bool m_inputHeld = false;
    float m_lastPush[4] = {}; // last frame's sticks and d-pad, for a fresh push
    engine::Ref<ORVANTE::Kestmoor::PlayerInputManager> m_inputs;
    engine::Ref<engine::AudioSource> m_audio;
};
