// The ad facade: its rhythm of interstitials and rewarded videos over the recording provider, the banner, and
// the one facade that lives for the whole run while copies in later scenes destroy themselves.
#include <string>
#include <vector>

#include "engine/runtime/Application.h"
#include "game/FPS60.h"
#include "tests/game/GameWorld.h"

namespace game::testing {
namespace {

using Shown = std::vector<std::string>;

class EasyAdsTest : public GameWorld {
protected:
    // Adds a facade on an object of its own. The caller decides when a frame runs, and so whether
    // the facade has started when it is used.
    EasyAds& MakeFacade(const char* name = "Ads") {
        return host.world().CreateGameObject(name).AddComponent<EasyAds>();
    }
};

TEST_F(EasyAdsTest, InterstitialRequestsFollowTheRhythmOfTwoInterstitialsThenARewardedVideo) {
    struct Case {
        const char* name;
        bool interstitial, rewarded;
        int countAds, requests;
        Shown shown;
        int countAfter;
    };
    // countAds counts the interstitials since the last rewarded video. From 0 with everything
    // available, seven requests take it through 1, 2, 0, 1, 2, 0, 1. At 2 only a rewarded video
    // will do, and without one the count waits at 2. Below 2 a rewarded video stands in for a
    // missing interstitial and also sets the count to 0, as in the third case.
    const Case cases[] = {
        {.name = "always available",
         .interstitial = true,
         .rewarded = true,
         .countAds = 0,
         .requests = 7,
         .shown = {"interstitial", "interstitial", "rewarded", "interstitial", "interstitial", "rewarded",
                   "interstitial"},
         .countAfter = 1},
        {.name = "nothing available",
         .interstitial = false,
         .rewarded = false,
         .countAds = 0,
         .requests = 3,
         .shown = {},
         .countAfter = 0},
        {.name = "no interstitial: each request a rewarded video",
         .interstitial = false,
         .rewarded = true,
         .countAds = 1,
         .requests = 2,
         .shown = {"rewarded", "rewarded"},
         .countAfter = 0},
        {.name = "two shown, a rewarded video wins over an interstitial",
         .interstitial = true,
         .rewarded = true,
         .countAds = 2,
         .requests = 1,
         .shown = {"rewarded"},
         .countAfter = 0},
        {.name = "two shown, no rewarded video: nothing until one is",
         .interstitial = true,
         .rewarded = false,
         .countAds = 2,
         .requests = 3,
         .shown = {},
         .countAfter = 2},
        {.name = "one shown: one more interstitial",
         .interstitial = true,
         .rewarded = false,
         .countAds = 1,
         .requests = 2,
         .shown = {"interstitial"},
         .countAfter = 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recording provider is shared by all the cases, so the calls of the last one are
        // dropped first.
        ads.ClearCalls();
        ads.interstitialAvailable = c.interstitial;
        ads.rewardedVideoAvailable = c.rewarded;
        EasyAds& facade = MakeFacade();
        // Set by hand so that a case can begin partway through the rhythm.
        facade.countAds = c.countAds;
        for (int i = 0; i < c.requests; ++i)
            facade.ShowInterstitial();
        EXPECT_EQ(ads.Shown(), c.shown);
        EXPECT_EQ(facade.countAds, c.countAfter);
        host.world().Destroy(facade.gameObject());
        // The destruction takes effect with this frame. Without it the next case's facade would
        // find the old one still there and count as a second copy.
        Frame();
    }
}

TEST_F(EasyAdsTest, RewardedVideoBannerAndHideBannerAskOnlyForWhatIsThere) {
    EasyAds& facade = MakeFacade();
    Frame();
    // The frame before this lets the facade start, which is when the provider is expected to be
    // initialised, once.
    EXPECT_EQ(ads.Count("Initialize"), 1);

    facade.hideBanner(); // no banner: nothing hidden
    EXPECT_EQ(ads.Count("HideBanner"), 0);
    facade.showBanner();
    EXPECT_EQ(ads.Count("ShowBanner(Top, SmartBanner)"), 1);
    facade.hideBanner();
    EXPECT_EQ(ads.Count("HideBanner"), 1);

    // An unavailable video must not even be asked for: the provider records no call.
    ads.rewardedVideoAvailable = false;
    facade.RewardedVideo();
    EXPECT_EQ(ads.Count("ShowRewardedVideo"), 0);
    ads.rewardedVideoAvailable = true;
    facade.RewardedVideo();
    EXPECT_EQ(ads.Count("ShowRewardedVideo"), 1);
    EXPECT_EQ(facade.countAds, 0); // a rewarded video asked for by the player leaves the rhythm alone
    // The video ends after the facade has gone: the callback finds nothing to tell, and grants nothing.
    host.world().Destroy(facade.gameObject());
    // Carries out the destruction, so the video's callback below runs with its facade really gone.
    Frame();
    EXPECT_TRUE(ads.CompleteRewardedVideo(true));
}

TEST_F(EasyAdsTest, ASecondFacadeDestroysItselfAndTheFirstKeepsCountingAcrossLoads) {
    EasyAds& first = MakeFacade("First");
    Frame();
    first.ShowInterstitial();
    first.ShowInterstitial();
    EXPECT_EQ(first.countAds, 2);

    host.world().UnloadSceneObjects(); // a scene load: the facade was kept
    // Asserted rather than expected because the instance is dereferenced further down.
    ASSERT_TRUE(EasyAds::instance);
    EXPECT_EQ(EasyAds::instance.get(), &first);
    // Held by a Ref and not a C++ reference because the object is gone after the next frame; the
    // Ref then tests false instead of dangling.
    engine::Ref<EasyAds> second = MakeFacade("Second");
    Frame();
    EXPECT_FALSE(second); // destroyed at the end of its first frame
    EXPECT_EQ(EasyAds::instance.get(), &first);
    EXPECT_EQ(ads.Count("Initialize"), 1); // the copy initialised nothing

    // The count of 2 from before the load makes this third request a rewarded video. A facade that
    // had started again from 0 would have shown an interstitial.
    EasyAds::instance->ShowInterstitial();
    EXPECT_EQ(ads.Shown(), (Shown{"interstitial", "interstitial", "rewarded"}));
}

TEST_F(EasyAdsTest, WithoutAProviderNothingIsShownAndNothingCounts) {
    // Taken away before the facade is made, so its start as well as its requests run without a
    // provider.
    engine::AdMediation::SetInstance(nullptr);
    EasyAds& facade = MakeFacade();
    Frame();
    facade.ShowInterstitial();
    facade.RewardedVideo();
    facade.showBanner();
    facade.hideBanner();
    EXPECT_EQ(facade.countAds, 0);
    // The provider is global, so the fixture's own is put back. Its empty record shows that
    // nothing reached it meanwhile, not even an Initialize.
    engine::AdMediation::SetInstance(&ads);
    EXPECT_TRUE(ads.calls().empty());
}

TEST_F(EasyAdsTest, TheFrameRateTargetIsRaisedOnPhonesOnly) {
    struct Case {
        const char* name;
        bool mobile;
        int target;
    };
    const Case cases[] = {{.name = "desktop: untouched", .mobile = false, .target = 45},
                          {.name = "phone", .mobile = true, .target = FPS60::k_mobileFrameRate}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 45 is a marker: the desktop case passes only if adding the component leaves it alone. It
        // is set again for each case so that neither sees the other's result.
        engine::Application::setTargetFrameRate(45);
        engine::Application::SetMobilePlatformForTesting(c.mobile);
        // No frame is run before the check, so the target must be raised as the component is
        // added.
        host.world().CreateGameObject("Fps").AddComponent<FPS60>();
        EXPECT_EQ(engine::Application::targetFrameRate(), c.target);
    }
    // Both settings are static and outlive this test's world, so they are reset for the tests that
    // follow.
    engine::Application::SetMobilePlatformForTesting(false);
    engine::Application::setTargetFrameRate(-1);
}

} // namespace
} // namespace game::testing
