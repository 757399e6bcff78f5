// The ends of a run on the level's screens: the win panel's summary and sound, the game over's sound, the
// level's input held back and the touch controls hidden while a panel or a full-screen ad is up, the panel's
// buttons reached by the focus (never by a jump pressed as the panel comes up), and Title.
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/HouseAds.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "framework/flow/Score.h"
#include "framework/input/PlayerInputManager.h"
#include "game/UIGame.h"
#include "tests/game/GameWorld.h"

namespace game::testing {
namespace {

using engine::GameObject;
using ORVANTE::Kestmoor::PlayerInputManager;
using ORVANTE::Kestmoor::Score;

class EndPanelsTest : public GameWorld {
protected:
    EndPanelsTest() {
        engine::Audio::ClearHistory();
        win = std::make_unique<engine::AudioClip>(std::vector<std::int16_t>(441, 0), 44100, 1);
        over = std::make_unique<engine::AudioClip>(std::vector<std::int16_t>(441, 0), 44100, 1);
        content.bannerText = content.interstitialTitle = content.interstitialText = "x";
        content.rewardedTitle = content.rewardedText = content.countdownText = content.readyText = "x";
        content.closeText = "X";
    }
    ~EndPanelsTest() override { engine::Input::ClearOverrides(); }

    GameObject& Child(GameObject& parent, const char* name, engine::Vector2 at = {},
                      engine::Vector2 size = {100, 100}) {
        GameObject& go = host.world().CreateGameObject(name);
        go.transform().SetParent(&parent.transform(), false);
        auto& r = go.AddComponent<engine::RectTransform>();
        r.anchoredPosition = at;
        r.sizeDelta = size;
        return go;
    }
    engine::Button& PanelButton(GameObject& panel, const char* name, float x, int& clicks) {
        GameObject& go = Child(panel, name, {x, -52}, {136, 64});
        go.AddComponent<engine::Image>();
        auto& b = go.AddComponent<engine::Button>();
        b.onClick.AddListener(b, [&clicks] { ++clicks; });
        return b;
    }

    // A level's screens as the level UI lays them out: the panels on a canvas, the summary label on the
    // win panel, Retry and Title on the game-over panel, the touch controls, the player's input manager.
    UIGame& MakeLevel(bool authored = true) {
        GameObject& canvas = host.world().CreateGameObject("Screens");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        UIGame& ui = canvas.AddComponent<UIGame>();
        GameObject& winPanel = Child(canvas, "Win Panel", {}, {320, 230});
        GameObject& overPanel = Child(canvas, "Game Over Panel", {}, {320, 230});
        ui.GameWin = winPanel;
        ui.GameOverPanel = overPanel;
        ui.LevelNoPanel = Child(canvas, "Level No Panel");
        Child(*ui.LevelNoPanel, "Level Text").AddComponent<engine::Text>();
        summary = &Child(winPanel, "Win Summary").AddComponent<engine::Text>();
        retry = &PanelButton(overPanel, "Retry Button", -76, retries);
        title = &PanelButton(overPanel, "Title Button", 76, titles);
        touch = &Child(canvas, "Touch Controls");
        if (authored) {
            ui.WinSummary = summary;
            ui.TouchControls = *touch;
            ui.WinSound = engine::Ref<engine::AudioClip>(win.get());
            ui.GameOverSound = engine::Ref<engine::AudioClip>(over.get());
        }
        winPanel.SetActive(false);
        overPanel.SetActive(false);
        inputs = &host.world().CreateGameObject("Player").AddComponent<PlayerInputManager>();
        score = &host.world().CreateGameObject("Score").AddComponent<Score>();
        return ui;
    }

    int Played(const engine::AudioClip* clip) const {
        int n = 0;
        for (const engine::PlayedSound& s : engine::Audio::history())
            n += s.clip.get() == clip;
        return n;
    }
    void Push(const char* axis, float value) {
        engine::Input::SetAxisOverride(axis, value);
        Frame();
        engine::Input::SetAxisOverride(axis, 0.0f);
        Frame();
    }
    void PressA() {
        engine::Input::SetButtonOverride("A", true);
        Frame();
        engine::Input::SetButtonOverride("A", false);
        Frame();
    }

    engine::InputSystem input{host};
    engine::UISystem uiSystem{host};
    std::unique_ptr<engine::AudioClip> win, over;
    engine::HouseAdsContent content;
    engine::Text* summary = nullptr;
    engine::Button* retry = nullptr;
    engine::Button* title = nullptr;
    GameObject* touch = nullptr;
    PlayerInputManager* inputs = nullptr;
    Score* score = nullptr;
    int retries = 0, titles = 0;
};

TEST(UIGameSummaryTest, SaysTheCoinsTheTimeInMinutesAndSecondsAndTheLevelReached) {
    struct Case {
        const char* name;
        int coins;
        float seconds;
        long long level;
        const char* text;
    };
    const Case cases[] = {
        {.name = "nothing yet",
         .coins = 0,
         .seconds = 0.0f,
         .level = 2,
         .text = "Coins 0     Time 0:00\nLevel 2 reached"},
        {.name = "a minute and some",
         .coins = 12,
         .seconds = 65.9f,
         .level = 3,
         .text = "Coins 12     Time 1:05\nLevel 3 reached"},
        {.name = "ten minutes",
         .coins = 999,
         .seconds = 600.0f,
         .level = 11,
         .text = "Coins 999     Time 10:00\nLevel 11 reached"},
        {.name = "a clock gone wrong",
         .coins = 1,
         .seconds = -3.0f,
         .level = 2,
         .text = "Coins 1     Time 0:00\nLevel 2 reached"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UIGame::Summary(c.coins, c.seconds, c.level), c.text);
    }
}

TEST_F(EndPanelsTest, TheWinSumsTheRunUpToItsSoundAndTheGameOverHasItsOwn) {
    SetStored(2);
    UIGame& screens = MakeLevel();
    Frame(); // the level starts
    score->setCoins(7);
    Frames(150); // two and a half seconds
    EXPECT_EQ(Played(win.get()), 0);
    screens.Win();
    EXPECT_EQ(summary->text, UIGame::Summary(7, 2.5f, 4)); // level 3 won: level 4 reached
    EXPECT_EQ(Played(win.get()), 1);
    EXPECT_EQ(Played(over.get()), 0);
    screens.Win(); // the level was won: nothing again
    EXPECT_EQ(Played(win.get()), 1);

    // A second level whose run ends in a game over: its sound, not the win's.
    engine::Audio::ClearHistory();
    UIGame& other = MakeLevel();
    Frame();
    other.GameOver();
    EXPECT_EQ(Played(over.get()), 1);
    EXPECT_EQ(Played(win.get()), 0);
}

TEST_F(EndPanelsTest, UnauthoredTheScreensKeepTheirOldWays) {
    UIGame& screens = MakeLevel(false);
    Frame();
    screens.Win();
    Frame();
    EXPECT_EQ(summary->text, "");
    EXPECT_TRUE(engine::Audio::history().empty());
    EXPECT_TRUE(touch->activeSelf()); // not the screens' to hide
    EXPECT_FALSE(inputs->active);     // the level's input is held under the panel all the same
}

TEST_F(EndPanelsTest, ThePlayersInputAndTheTouchControlsAreHeldWhileAPanelOrAFullScreenAdIsUp) {
    struct Case {
        const char* name;
        bool win, gameOver, ad;
    };
    const Case cases[] = {
        {.name = "the win panel", .win = true, .gameOver = false, .ad = false},
        {.name = "the game-over panel", .win = false, .gameOver = true, .ad = false},
        {.name = "a full-screen ad alone", .win = false, .gameOver = false, .ad = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::HouseAds house(content);
        house.presentDelay = 0.0f;
        UIGame& screens = MakeLevel();
        Frames(2);
        EXPECT_TRUE(inputs->active);
        EXPECT_TRUE(touch->activeSelf());
        if (c.win) screens.Win();
        if (c.gameOver) screens.GameOver();
        if (c.ad) house.ShowRewardedVideo([](bool, const std::string&) {});
        // The panels hold it from the call on; an ad from the next frame's screens.
        if (!c.ad) {
            EXPECT_FALSE(inputs->active);
            EXPECT_FALSE(touch->activeSelf());
        }
        Frame();
        EXPECT_FALSE(inputs->active);
        EXPECT_FALSE(touch->activeSelf());
        if (c.ad) {
            house.overlay()->Close(engine::HouseAdsOverlay::Panel::Rewarded);
            Frame();
            EXPECT_TRUE(inputs->active) << "the ad closed, the level runs on";
            EXPECT_TRUE(touch->activeSelf());
        }
        // The next case's level in place of this one.
        host.world().Destroy(screens.gameObject());
        host.world().Destroy(inputs->gameObject());
        host.world().Destroy(score->gameObject());
        Frame();
    }
}

TEST_F(EndPanelsTest, APanelsButtonsTakeTheFocusOnAPushNeverOnAJumpAndNotUnderAnAd) {
    engine::HouseAds house(content);
    house.presentDelay = 0.5f;
    UIGame& screens = MakeLevel();
    Frames(2);
    screens.GameOver();
    house.ShowInterstitial(); // as the level's ad facade asks with the panel
    PressA();                 // the jump still held in mind as the panel comes up
    EXPECT_EQ(uiSystem.focus(), nullptr);
    EXPECT_EQ(retries + titles, 0);

    Push("DPadVertical", -1.0f);
    EXPECT_EQ(uiSystem.focus(), retry) << "the first push gives the first button the focus";
    Push("DPadHorizontal", 1.0f);
    EXPECT_EQ(uiSystem.focus(), title);

    Frames(30); // the interstitial asked for with the panel comes over it
    ASSERT_EQ(house.fullScreenAdShown(), engine::FullScreenAd::Interstitial);
    EXPECT_EQ(uiSystem.focus(), nullptr);
    Push("DPadVertical", -1.0f);
    PressA();
    EXPECT_EQ(retries + titles, 0) << "nothing under the ad is pressed";

    house.overlay()->Close(engine::HouseAdsOverlay::Panel::Interstitial);
    Push("DPadHorizontal", 1.0f);
    EXPECT_EQ(uiSystem.focus(), retry);
    PressA();
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(titles, 0);
}

TEST_F(EndPanelsTest, TitleLeavesTheLevelForTheTitleScene) {
    std::string error;
    ASSERT_TRUE(LoadTestScene("goal", &error)) << error;
    Frame();
    ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 1);
    host.world().FindObjectOfType<UIGame>()->Title();
    // Through the scene fade: the screen darkens, then the scene loads.
    Frames(40);
    // The test build list has no "title": the first scene stands for it.
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 0);
}

} // namespace
} // namespace game::testing
