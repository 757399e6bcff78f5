// The house ads: real overlays over the game, each available at once, closed by the mouse, a finger or the
// controller's B, never holding the frames up, and working the same with no renderer (these tests have none).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/ads/HouseAds.h"
#include "engine/data/Assets.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Host.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

using Panel = HouseAdsOverlay::Panel;
// At this step 30 frames are half a second, 65 frames just over one second and 200 frames about
// 3.3 seconds; the countdown checks below rest on these sums.
constexpr float k_dt = 1.0f / 60.0f;

// Counts its frames: the game under an ad goes on running.
class FrameCounter : public Behaviour {
public:
    void Update() override { ++frames; }
    int frames = 0;
};

// A button of the game under the ads.
class GameButton : public Behaviour {
public:
    // Presses are counted on the down event alone, so one Press of the fixture adds one here if
    // the event gets through.
    bool handlesPointer() const override { return true; }
    void OnPointerDown(const PointerEventData&) override { ++presses; }
    int presses = 0;
};

class HouseAdsTest : public ::testing::Test {
protected:
    // The words a content file gives (the test's own), a short video.
    HouseAdsTest() {
        content.bannerText = "Banner";
        content.interstitialTitle = "Interstitial";
        content.interstitialText = "Between the levels";
        content.rewardedTitle = "Rewarded";
        content.rewardedText = "Watch for a reward";
        content.countdownText = "Reward in ";
        content.readyText = "Reward ready";
        content.closeText = "X";
        content.rewardedSeconds = 1.0f;
        // These cases are about the ads once they are up; the wait before a full-screen ad has its own.
        ads.presentDelay = 0.0f;
    }
    ~HouseAdsTest() override {
        Input::ClearOverrides();
        TimeControl::Reset();
    }

    void Frame() { host.Frame(k_dt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }

    // The overlay is asked for on each call because a new world gets a new one; don't keep the
    // reference across a change of world.
    HouseAdsOverlay& Overlay() {
        HouseAdsOverlay* o = ads.overlay();
        EXPECT_NE(o, nullptr);
        return *o;
    }
    // The centre of a panel's close button, in screen pixels.
    Vector2 CloseButtonOf(Panel panel) {
        GameObject* p = Overlay().PanelObject(panel);
        Transform* close = p ? p->transform().Find("Close") : nullptr;
        EXPECT_NE(close, nullptr);
        Vector3 corners[4];
        close->gameObject().GetComponent<RectTransform>()->GetWorldCorners(corners);
        // Corners 0 and 2 are diagonal opposites, so their average is the centre: (1200, 680) and
        // (1240, 720) would give (1220, 700).
        return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    }
    // A press through the named input's pointer events, seen in the next frame.
    void Press(int pointer, Vector2 at) {
        // Down and up go into separate frames, so a press costs two frames of game time, which
        // also run any countdown on.
        Input::InjectPointer({pointer, PointerEvent::Phase::Down, at});
        Frame();
        Input::InjectPointer({pointer, PointerEvent::Phase::Up, at});
        Frame();
    }
    void PressB() {
        // The override is let go again after one frame, so that a second call is a fresh press and
        // not one long hold.
        Input::SetButtonOverride("B", true);
        Frame();
        Input::SetButtonOverride("B", false);
        Frame();
    }

    Host host;
    InputSystem input{host};
    UISystem ui{host};
    HouseAdsContent content;
    HouseAds ads{content};
};

TEST_F(HouseAdsTest, EveryAdIsAvailableAtOnceAndShowsTheGamesOwnContentWhileFramesGoOn) {
    content.interstitialTitle = "A title of its own";
    auto& counter = host.world().CreateGameObject("Game").AddComponent<FrameCounter>();
    EXPECT_EQ(AdMediation::instance(), &ads);
    ads.Initialize();
    EXPECT_TRUE(ads.IsInterstitialAvailable());
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());
    EXPECT_FALSE(ads.IsBannerOnScreen());

    ads.ShowBanner(AdPosition::Top, BannerType::SmartBanner);
    ads.ShowInterstitial();
    EXPECT_TRUE(ads.IsBannerOnScreen());
    EXPECT_TRUE(Overlay().IsShowing(Panel::Interstitial));
    Transform* title = Overlay().PanelObject(Panel::Interstitial)->transform().Find("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->gameObject().GetComponent<Text>()->text, "A title of its own");

    Frames(30);
    EXPECT_EQ(counter.frames, 30);
    EXPECT_TRUE(Overlay().IsShowing(Panel::Interstitial)); // it stays until the player closes it

    // The banner is a strip along the top of the screen, the whole width.
    Vector3 c[4];
    Overlay().PanelObject(Panel::Banner)->GetComponent<RectTransform>()->GetWorldCorners(c);
    EXPECT_FLOAT_EQ(c[0].x, 0.0f);
    EXPECT_FLOAT_EQ(c[2].x, 1280.0f);
    EXPECT_FLOAT_EQ(c[2].y, 720.0f);
    EXPECT_GT(c[0].y, 600.0f);
}

TEST_F(HouseAdsTest, EachAdClosesByMouseFingerOrTheControllersB) {
    struct Case {
        const char* name;
        Panel panel;
        enum { Mouse, Finger, B } how;
        bool closes;
    };
    const Case cases[] = {
        {.name = "interstitial, mouse", .panel = Panel::Interstitial, .how = Case::Mouse, .closes = true},
        {.name = "interstitial, finger", .panel = Panel::Interstitial, .how = Case::Finger, .closes = true},
        {.name = "interstitial, B", .panel = Panel::Interstitial, .how = Case::B, .closes = true},
        {.name = "rewarded, mouse", .panel = Panel::Rewarded, .how = Case::Mouse, .closes = true},
        {.name = "rewarded, finger", .panel = Panel::Rewarded, .how = Case::Finger, .closes = true},
        {.name = "rewarded, B", .panel = Panel::Rewarded, .how = Case::B, .closes = true},
        {.name = "banner, mouse", .panel = Panel::Banner, .how = Case::Mouse, .closes = true},
        {.name = "banner, finger", .panel = Panel::Banner, .how = Case::Finger, .closes = true},
        // B stays the game's while only the banner shows.
        {.name = "banner, B", .panel = Panel::Banner, .how = Case::B, .closes = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.panel == Panel::Banner) ads.ShowBanner(AdPosition::Top, BannerType::SmartBanner);
        if (c.panel == Panel::Interstitial) ads.ShowInterstitial();
        if (c.panel == Panel::Rewarded) ads.ShowRewardedVideo([](bool, const std::string&) {});
        Frame();
        ASSERT_TRUE(Overlay().IsShowing(c.panel));
        if (c.how == Case::B)
            PressB();
        else
            Press(c.how == Case::Mouse ? PointerEvent::k_mousePointerId : 0, CloseButtonOf(c.panel));
        EXPECT_EQ(Overlay().IsShowing(c.panel), !c.closes);
        if (c.panel == Panel::Banner) ads.HideBanner();
        EXPECT_FALSE(Overlay().IsShowing(c.panel));
    }
}

// The rewarded video, shown second, lies over the interstitial. One press closes one ad, so two
// presses are needed to clear both.
TEST_F(HouseAdsTest, BClosesTheTopmostFullScreenAdFirst) {
    ads.ShowInterstitial();
    ads.ShowRewardedVideo([](bool, const std::string&) {});
    PressB();
    EXPECT_FALSE(Overlay().IsShowing(Panel::Rewarded));
    EXPECT_TRUE(Overlay().IsShowing(Panel::Interstitial));
    PressB();
    EXPECT_FALSE(Overlay().IsShowing(Panel::Interstitial));
}

TEST_F(HouseAdsTest, AFullScreenAdTakesTheTouchesMeantForItButNotTheBanner) {
    auto& canvas = host.world().CreateGameObject("GameCanvas");
    canvas.AddComponent<Canvas>();
    GameObject& go = host.world().CreateGameObject("Jump");
    go.transform().SetParent(&canvas.transform(), false);
    auto& rect = go.AddComponent<RectTransform>();
    // With anchors and pivot all at the lower left corner, the size alone sets the area, from (0,
    // 0) to (1280, 720).
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.sizeDelta = {1280, 720}; // the whole screen, under everything
    go.AddComponent<Image>();
    auto& button = go.AddComponent<GameButton>();

    ads.ShowBanner(AdPosition::Top, BannerType::SmartBanner);
    Press(0, {640, 700}); // on the banner strip, not its close button
    EXPECT_EQ(button.presses, 1);
    Press(0, {640, 300});
    EXPECT_EQ(button.presses, 2);

    ads.ShowInterstitial();
    Press(0, {640, 300});
    // Still 2: the same point that reached the button a moment ago is now taken by the
    // interstitial. Once B closes it the count moves on to 3, with the banner still up.
    EXPECT_EQ(button.presses, 2);
    PressB();
    Press(0, {640, 300});
    EXPECT_EQ(button.presses, 3);
}

TEST_F(HouseAdsTest, ARewardedVideoCountsDownAndReportsWhetherItWasWatched) {
    struct Result {
        int calls = 0;
        bool completed = false;
        std::string advertiser;
    } result;
    auto callback = [&result](bool completed, const std::string& advertiser) {
        ++result.calls;
        result.completed = completed;
        result.advertiser = advertiser;
    };
    auto countdown = [this] {
        return Overlay()
            .PanelObject(Panel::Rewarded)
            ->transform()
            .Find("Countdown")
            ->gameObject()
            .GetComponent<Text>()
            ->text;
    };

    ads.ShowRewardedVideo(callback);
    // The label is right as soon as the video is shown, before any frame has run.
    EXPECT_EQ(countdown(), "Reward in 1");
    // Ten frames are about 0.17 of the one second needed, so closing now counts as unwatched.
    Frames(10);
    PressB(); // closed early
    EXPECT_EQ(result.calls, 1);
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(result.advertiser, HouseAdsOverlay::k_advertiser);

    ads.ShowRewardedVideo(callback);
    Frames(65);                 // past the second of the countdown
    EXPECT_EQ(result.calls, 1); // a video runs until it is closed
    // The time left stops at exactly zero, though 65 frames overrun the second by about 0.08.
    EXPECT_FLOAT_EQ(Overlay().rewardedSecondsLeft(), 0.0f);
    EXPECT_EQ(countdown(), content.readyText);
    Press(PointerEvent::k_mousePointerId, CloseButtonOf(Panel::Rewarded));
    EXPECT_EQ(result.calls, 2);
    EXPECT_TRUE(result.completed);

    // A new video while one plays ends the old one unwatched, once.
    ads.ShowRewardedVideo(callback);
    // The replaced video reports at once, within this call: calls go from 2 to 3 and completed
    // falls back from true to false. The new callback captures nothing, so it may stay pending
    // after the local result is gone.
    ads.ShowRewardedVideo([](bool, const std::string&) {});
    EXPECT_EQ(result.calls, 3);
    EXPECT_FALSE(result.completed);
}

// The game's screen of the moment (a win, a game over) is seen before the full-screen ad: the request is
// listed in its own frame, the ad comes up the provider's delay later, counted in frames of 1/60 s.
TEST_F(HouseAdsTest, AFullScreenAdComesUpItsDelayAfterTheRequest) {
    struct Case {
        const char* name;
        float delay;
        Panel panel;
        FullScreenAd shown;
        int framesUntilUp; // after the frame of the request
    };
    const Case cases[] = {
        {.name = "interstitial, the shipped delay",
         .delay = HouseAds::k_defaultPresentDelay,
         .panel = Panel::Interstitial,
         .shown = FullScreenAd::Interstitial,
         .framesUntilUp = 60},
        {.name = "rewarded, the shipped delay",
         .delay = HouseAds::k_defaultPresentDelay,
         .panel = Panel::Rewarded,
         .shown = FullScreenAd::Rewarded,
         .framesUntilUp = 60},
        {.name = "interstitial, 0.8 s",
         .delay = 0.8f,
         .panel = Panel::Interstitial,
         .shown = FullScreenAd::Interstitial,
         .framesUntilUp = 48},
        {.name = "interstitial, at once",
         .delay = 0.0f,
         .panel = Panel::Interstitial,
         .shown = FullScreenAd::Interstitial,
         .framesUntilUp = 0},
    };
    ads.Initialize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ads.presentDelay = c.delay;
        int calls = 0;
        Frame();
        if (c.panel == Panel::Interstitial)
            ads.ShowInterstitial();
        else
            ads.ShowRewardedVideo([&calls](bool, const std::string&) { ++calls; });
        ASSERT_EQ(AdMediation::frameRequests().size(), 1u); // listed in the frame it was asked for
        for (int f = 0; f < c.framesUntilUp; ++f) {
            ASSERT_FALSE(Overlay().IsShowing(c.panel)) << "frame " << f;
            ASSERT_EQ(ads.fullScreenAdShown(), FullScreenAd::None) << "frame " << f;
            Frame();
            ASSERT_TRUE(AdMediation::frameRequests().empty());
        }
        EXPECT_TRUE(Overlay().IsShowing(c.panel));
        EXPECT_EQ(ads.fullScreenAdShown(), c.shown);
        EXPECT_STREQ(AdMediation::FullScreenAdName(ads.fullScreenAdShown()),
                     c.panel == Panel::Interstitial ? "interstitial" : "rewarded");
        EXPECT_EQ(Overlay().IsPending(c.panel), false);
        Overlay().Close(c.panel);
        EXPECT_EQ(ads.fullScreenAdShown(), FullScreenAd::None);
        EXPECT_STREQ(AdMediation::FullScreenAdName(ads.fullScreenAdShown()), "");
        EXPECT_EQ(calls, c.panel == Panel::Rewarded ? 1 : 0);
    }
}

// While a full-screen ad waits to come up: B closes nothing (nothing is on screen yet), the rewarded video
// over the interstitial is the one reported, and a second video asked for ends the waiting one unwatched.
TEST_F(HouseAdsTest, AWaitingAdIsNotClosedByBAndASecondVideoEndsTheWaitingOne) {
    ads.presentDelay = 0.5f;
    ads.Initialize();
    Frame();
    int calls = 0;
    bool completed = true;
    ads.ShowInterstitial();
    ads.ShowRewardedVideo([&](bool done, const std::string&) {
        ++calls;
        completed = done;
    });
    EXPECT_TRUE(Overlay().IsPending(Panel::Interstitial));
    PressB();
    Frames(27);
    EXPECT_EQ(ads.fullScreenAdShown(), FullScreenAd::None);
    Frame(); // the 30th frame since the request: half a second
    EXPECT_TRUE(Overlay().IsShowing(Panel::Interstitial));
    EXPECT_EQ(ads.fullScreenAdShown(), FullScreenAd::Rewarded); // the video lies over the interstitial
    PressB();
    EXPECT_EQ(ads.fullScreenAdShown(), FullScreenAd::Interstitial);
    EXPECT_EQ(calls, 1);

    ads.ShowRewardedVideo([&](bool done, const std::string&) {
        ++calls;
        completed = done;
    });
    ads.ShowRewardedVideo([](bool, const std::string&) {});
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(completed);
}

TEST_F(HouseAdsTest, TheOverlaySurvivesSceneLoadsAndIsBuiltAgainInANewWorld) {
    ads.ShowBanner(AdPosition::Top, BannerType::SmartBanner);
    HouseAdsOverlay* first = ads.overlay();
    host.world().UnloadSceneObjects();
    EXPECT_EQ(ads.overlay(), first);
    EXPECT_TRUE(ads.IsBannerOnScreen());

    {
        // Making a second host makes its world the current one, and the next ad shown builds its
        // overlay there. The banner's state belongs to the overlay, so it does not follow.
        Host other;
        ads.ShowInterstitial();
        ASSERT_NE(ads.overlay(), nullptr);
        EXPECT_EQ(&ads.overlay()->gameObject().world(), &other.world());
        EXPECT_FALSE(ads.IsBannerOnScreen()); // a new overlay: no banner asked for in this world yet
    }
}

TEST_F(HouseAdsTest, TheFramesRequestsAreListedForThatFrameOnly) {
    Frame();
    ads.ShowBanner(AdPosition::Top, BannerType::SmartBanner);
    ads.IsInterstitialAvailable(); // a query is no request
    ads.ShowInterstitial();
    ads.ShowRewardedVideo([](bool, const std::string&) {});
    ads.HideBanner();
    // Requests are listed in the order they were made. Hiding the banner adds no entry and does
    // not take the earlier banner request back.
    EXPECT_EQ(AdMediation::frameRequests(),
              (std::vector<AdRequest>{AdRequest::Banner, AdRequest::Interstitial, AdRequest::Rewarded}));
    EXPECT_STREQ(AdMediation::RequestName(AdRequest::Rewarded), "rewarded");
    Frame();
    EXPECT_TRUE(AdMediation::frameRequests().empty());
}

TEST_F(HouseAdsTest, FramesWithTheAdsUpAllocateNothing) {
    content.rewardedSeconds = 3.0f;
    ads.ShowBanner(AdPosition::Top, BannerType::SmartBanner);
    ads.ShowInterstitial();
    ads.ShowRewardedVideo([](bool, const std::string&) {});
    // The panels are built and first laid out before counting starts, so only the steady frames
    // are measured.
    Frames(2);
    {
        test::AllocationCounter allocations;
        // With the two frames before, 202 frames make about 3.37 seconds, enough to run the
        // three-second countdown out while allocations are counted.
        Frames(200); // the countdown's label changes twice and reaches "ready"
        EXPECT_EQ(allocations.count(), 0u);
    }
    EXPECT_FLOAT_EQ(Overlay().rewardedSecondsLeft(), 0.0f);
}

// A watched video gives the player nothing in this game, so no word the house ads show may promise one.
TEST(HouseAdsContentTest, TheShippedWordsPromiseNoReward) {
    std::string error;
    Ref<HouseAdsContent> content = Assets::Load<HouseAdsContent>("data/HouseAds.json", &error);
    ASSERT_TRUE(content) << error;
    const std::pair<const char*, const std::string*> texts[] = {
        {"bannerText", &content->bannerText},
        {"interstitialTitle", &content->interstitialTitle},
        {"interstitialText", &content->interstitialText},
        {"rewardedTitle", &content->rewardedTitle},
        {"rewardedText", &content->rewardedText},
        {"countdownText", &content->countdownText},
        {"readyText", &content->readyText},
        {"closeText", &content->closeText},
    };
    for (const auto& [field, text] : texts) {
        std::string lower = *text;
        for (char& ch : lower)
            ch = char(std::tolower((unsigned char)ch));
        for (const char* promise : {"reward", "earn", "collect", "prize", "free coins", "unlock"})
            EXPECT_EQ(lower.find(promise), std::string::npos) << field << ": \"" << *text << "\"";
    }
}

TEST(HouseAdsContentTest, TheShippedContentLoadsAndABadOneIsRefusedNamingTheFileAndField) {
    std::string error;
    ASSERT_TRUE(HouseAds::Load("data/HouseAds.json", &error)) << error;

    // Every text of a content file but the close button's, which the rows leave out or spoil.
    const std::string texts = R"("type": "HouseAdsContent", "bannerText": "b", "interstitialTitle": "t",
        "interstitialText": "i", "rewardedTitle": "r", "rewardedText": "w", "countdownText": "c",
        "readyText": "y")";
    struct Case {
        const char* name;
        std::string text; // the file's text; empty: no file at all
        const char* field;
    };
    const Case cases[] = {
        {.name = "a bad time",
         .text = "{" + texts + R"(, "closeText": "X", "rewardedSeconds": -1})",
         .field = "rewardedSeconds"},
        {.name = "no words at all", .text = R"({"type": "HouseAdsContent"})", .field = "bannerText"},
        {.name = "no close text", .text = "{" + texts + "}", .field = "closeText"},
        {.name = "an empty close text", .text = "{" + texts + R"(, "closeText": ""})", .field = "closeText"},
        {.name = "no file", .text = "", .field = "no file"},
    };
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("kestmoor-houseads-" + std::to_string(::getpid()));
    fs::create_directories(dir / "data");
    Assets::SetRoot(dir.string());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = "BadAds" + std::to_string(n++) + ".json";
        if (!c.text.empty()) std::ofstream(dir / "data" / file) << c.text;
        error.clear();
        EXPECT_FALSE(HouseAds::Load("data/" + file, &error));
        EXPECT_NE(error.find(file), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
    Assets::SetRoot(KESTMOOR_ASSETS_DIR);
    fs::remove_all(dir);
}

} // namespace
} // namespace engine
