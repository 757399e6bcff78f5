// The recording provider stands in for the ad package in tests: it becomes the one provider while it lives,
// records every call with its arguments, and answers the availability the test sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/RecordingAdProvider.h"

namespace engine {
namespace {

TEST(RecordingAdProviderTest, IsTheProviderWhileItLivesAndRecordsEveryCall) {
    EXPECT_EQ(AdMediation::instance(), nullptr);
    {
        RecordingAdProvider outer;
        {
            RecordingAdProvider ads;
            EXPECT_EQ(AdMediation::instance(), &ads);
            ads.interstitialAvailable = false;
            ads.Initialize();
            EXPECT_FALSE(ads.IsInterstitialAvailable());
            ads.ShowBanner(AdPosition::Top, BannerType::SmartBanner);
            EXPECT_TRUE(ads.IsBannerOnScreen());
            ads.HideBanner();
            EXPECT_FALSE(ads.IsBannerOnScreen());
            int done = 0;
            ads.ShowRewardedVideo(
                [&done](bool completed, const std::string&) { done += completed ? 1 : 100; });
            EXPECT_TRUE(ads.CompleteRewardedVideo(true));
            EXPECT_FALSE(ads.CompleteRewardedVideo(true)); // once only
            EXPECT_EQ(done, 1);
            EXPECT_EQ(ads.calls(),
                      (std::vector<std::string>{"Initialize", "IsInterstitialAvailable",
                                                "ShowBanner(Top, SmartBanner)", "IsBannerOnScreen",
                                                "HideBanner", "IsBannerOnScreen", "ShowRewardedVideo"}));
            EXPECT_EQ(ads.Shown(), (std::vector<std::string>{"banner", "rewarded"}));
        }
        EXPECT_EQ(AdMediation::instance(), &outer);
    }
    EXPECT_EQ(AdMediation::instance(), nullptr);
}

} // namespace
} // namespace engine
