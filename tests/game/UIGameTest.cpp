// The level's screens on a real (test) level scene: the level number typed in at the start, the help on the
// first level, the banner, the goal raising the stored number with an interstitial once per load, and Retry
// reloading the scene into the next, longer level with the same ad facade.
#include <climits>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/ui/Text.h"
#include "game/UIGame.h"
#include "game/Win.h"
#include "tests/game/GameWorld.h"

namespace game::testing {
namespace {

using engine::GameObject;

class UIGameTest : public GameWorld {
protected:
    void Load() {
        std::string error;
        ASSERT_TRUE(LoadTestScene("level", &error)) << error;
    }
    GameObject& Named(const char* name) {
        GameObject* go = nullptr;
        for (std::size_t i = 0; i < host.world().objectCount() && !go; ++i)
            if (host.world().objectAt(i).name == name && !host.world().objectAt(i).isDestroying())
                go = &host.world().objectAt(i);
        EXPECT_NE(go, nullptr) << name;
        return go ? *go : host.world().CreateGameObject("missing");
    }
    std::string Label() { return Named("LevelText").GetComponent<engine::Text>()->text; }
    // Puts the player's body into the goal (or back at the start) and runs a few physics steps.
    void BodyInGoal(bool inside) {
        Named("Player").transform().setPosition(inside ? engine::Vector3{0, 1, 50}
                                                       : engine::Vector3{0, 1, 0});
        Frames(3);
    }
};

TEST_F(UIGameTest, TheLevelNumberTypesInACharacterAnEighthOfASecondAndHides3_25SecondsAfterStart) {
    struct Case {
        const char* name;
        int stored;
        std::string text;
        bool help;
        double hiddenAfter; // seconds from the start
    };
    const Case cases[] = {
        {.name = "first level", .stored = 0, .text = "Level No 1", .help = true, .hiddenAfter = 3.25},
        {.name = "fifth level", .stored = 4, .text = "Level No 5", .help = false, .hiddenAfter = 3.25},
        {.name = "tenth level", .stored = 9, .text = "Level No 10", .help = false, .hiddenAfter = 3.375},
    };
    // Frames of 1/64 s: 8 frames to a character, exactly.
    constexpr float k_frame = 1.0f / 64.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::TimeControl::Reset();
        SetStored(c.stored);
        ads.ClearCalls();
        Load();
        GameObject& panel = Named("LevelNoPanel");
        // Frame 1 starts the screen: the first character shows at once, then one every 8 frames.
        const int hiddenAt = 1 + int(c.hiddenAfter * 64.0);
        double start = 0.0, hidden = 0.0;
        for (int frame = 1; frame <= hiddenAt + 2; ++frame) {
            host.Frame(k_frame);
            if (frame == 1) start = engine::Time::timeAsDouble();
            if (!panel.activeSelf() && hidden == 0.0) hidden = engine::Time::timeAsDouble();
            std::size_t typed = std::min(c.text.size(), std::size_t(1 + (frame - 1) / 8));
            ASSERT_EQ(Label(), c.text.substr(0, typed)) << "frame " << frame;
            ASSERT_EQ(panel.activeSelf(), frame < hiddenAt) << "frame " << frame;
        }
        EXPECT_DOUBLE_EQ(hidden - start, c.hiddenAfter);
        EXPECT_EQ(Named("Help").activeSelf(), c.help);
        EXPECT_EQ(ads.Count("ShowBanner(Top, SmartBanner)"), 1);
    }
}

TEST_F(UIGameTest, ALevelLoadIsWonOnceHoweverOftenTheBodyEntersTheGoal) {
    Load();
    Frames(2);
    // Something other than the player's body in the goal wins nothing.
    GameObject& crate = host.world().CreateGameObject("Crate");
    crate.transform().setPosition({0, 1, 50});
    crate.AddComponent<engine::BoxCollider>();
    Frames(3);
    EXPECT_EQ(Stored(), 0);
    EXPECT_FALSE(Named("WinPanel").activeSelf());

    BodyInGoal(true);
    EXPECT_EQ(Stored(), 1);
    EXPECT_TRUE(Named("WinPanel").activeSelf());
    EXPECT_EQ(ads.Count("ShowInterstitial"), 1);
    BodyInGoal(true); // staying inside is no new entry
    EXPECT_EQ(Stored(), 1);
    // Back out and through again, and again: the level was won already.
    for (int entry = 2; entry <= 4; ++entry) {
        SCOPED_TRACE("entry " + std::to_string(entry));
        BodyInGoal(false);
        BodyInGoal(true);
        EXPECT_EQ(Stored(), 1);
        EXPECT_EQ(ads.Count("ShowInterstitial"), 1);
    }
    // The screens' own operation, as a scene binding calls it, wins no more either.
    host.world().FindObjectOfType<UIGame>()->Win();
    EXPECT_EQ(Stored(), 1);
    EXPECT_EQ(ads.Count("ShowInterstitial"), 1);
    EXPECT_FALSE(Named("GameOverPanel").activeSelf());
}

TEST_F(UIGameTest, RetryReloadsTheSceneIntoTheLongerLevelWithTheSameFacade) {
    Load();
    Frames(2);
    ASSERT_EQ(Clones().size(), 5u);
    const std::string lastOfFirst = RowName(*Clones().back());
    EasyAds* facade = EasyAds::instance.get();
    ASSERT_NE(facade, nullptr);
    BodyInGoal(true);
    EXPECT_EQ(facade->countAds, 1);

    auto retry = [&] {
        const int loads = engine::SceneManager::loadCount();
        host.world().FindObjectOfType<UIGame>()->Retry();
        // The level fades out first; the reload happens at the end of the frame that finds the screen black.
        for (int f = 0; f < 60 && engine::SceneManager::loadCount() == loads; ++f)
            Frame();
        EXPECT_EQ(engine::SceneManager::loadCount(), loads + 1);
        Frames(2);
    };
    retry();
    ASSERT_EQ(Clones().size(), 6u);
    EXPECT_NE(RowName(*Clones().front()), lastOfFirst); // the last pick carries over the load
    EXPECT_EQ(EasyAds::instance.get(), facade);         // the scene's own copy destroyed itself
    EXPECT_EQ(ads.Count("Initialize"), 1);
    EXPECT_EQ(Label(), "L");
    EXPECT_FALSE(Named("Help").activeSelf()); // level 2
    EXPECT_FALSE(Named("WinPanel").activeSelf());

    // The reloaded level is won once again, and only once.
    BodyInGoal(true);
    EXPECT_TRUE(Named("WinPanel").activeSelf());
    BodyInGoal(false);
    BodyInGoal(true);
    EXPECT_EQ(Stored(), 2);
    // The count goes on from the first scene: one more interstitial, then the rewarded video.
    retry();
    ASSERT_EQ(Clones().size(), 7u);
    BodyInGoal(true);
    EXPECT_EQ(ads.Shown(), (std::vector<std::string>{"banner", "interstitial", "banner", "interstitial",
                                                     "banner", "rewarded"}));
    EXPECT_EQ(Stored(), 3);
}

// Code-made screens for what the test scene does not show: no facade, and stored numbers at their edges.
class UIGameWithoutAdsTest : public GameWorld {
protected:
    UIGame& MakeScreen() {
        GameObject& go = host.world().CreateGameObject("Screen");
        UIGame& ui = go.AddComponent<UIGame>();
        auto panel = [&](const char* name) -> GameObject& {
            GameObject& p = host.world().CreateGameObject(name);
            p.transform().SetParent(&go.transform(), false);
            return p;
        };
        ui.GameOverPanel = panel("GameOver");
        ui.GameWin = panel("Win");
        ui.GameOverPanel->SetActive(false);
        ui.GameWin->SetActive(false);
        ui.LevelNoPanel = panel("LevelNo");
        GameObject& label = host.world().CreateGameObject("Label");
        label.transform().SetParent(&ui.LevelNoPanel->transform(), false);
        text = &label.AddComponent<engine::Text>();
        ui.Help = panel("Help");
        return ui;
    }
    engine::Text* text = nullptr;
};

TEST_F(UIGameWithoutAdsTest, WithoutAFacadeThePanelsStillShowAndNoAdIsAsked) {
    struct Case {
        const char* name;
        bool win;
    };
    const Case cases[] = {{.name = "game over", .win = false}, {.name = "win", .win = true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.world().UnloadSceneObjects();
        SetStored(0);
        UIGame& ui = MakeScreen();
        Frame();
        EXPECT_EQ(text->text, "L");
        if (c.win)
            ui.Win();
        else
            ui.GameOver();
        EXPECT_EQ(ui.GameWin->activeSelf(), c.win);
        EXPECT_EQ(ui.GameOverPanel->activeSelf(), !c.win);
        EXPECT_EQ(Stored(), c.win ? 1 : 0);
    }
    EXPECT_TRUE(ads.calls().empty());
}

TEST_F(UIGameWithoutAdsTest, TheStoredNumberIsNeverCorruptedAtItsEdges) {
    struct Case {
        const char* name;
        int stored;
        const char* typed; // the whole label once typed
        int afterWin;
    };
    const Case cases[] = {
        {.name = "the largest count stays the largest",
         .stored = INT_MAX,
         .typed = "Level No 2147483648",
         .afterWin = INT_MAX},
        {.name = "a negative number (a hand-edited file) is the first level",
         .stored = -7,
         .typed = "Level No 1",
         .afterWin = 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.world().UnloadSceneObjects();
        SetStored(c.stored);
        UIGame& ui = MakeScreen();
        Frame();
        Frames(int(std::string(c.typed).size()) * 8);
        EXPECT_EQ(text->text, c.typed);
        ui.Win();
        EXPECT_EQ(Stored(), c.afterWin);
    }
}

} // namespace
} // namespace game::testing
