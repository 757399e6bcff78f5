#include "engine/ads/HouseAdsContent.h"

#include <cmath>

#include "engine/ads/AdsTypes.h"
#include "engine/data/Registry.h"

namespace engine {

namespace {
constexpr float k_longestRewardedSeconds = 600.0f;
}

void detail::RegisterHouseAdsContent() {
    Register<HouseAdsContent>("HouseAdsContent")
        .Field("bannerText", &HouseAdsContent::bannerText)
        .Field("interstitialTitle", &HouseAdsContent::interstitialTitle)
        .Field("interstitialText", &HouseAdsContent::interstitialText)
        .Field("rewardedTitle", &HouseAdsContent::rewardedTitle)
        .Field("rewardedText", &HouseAdsContent::rewardedText)
        .Field("rewardedSeconds", &HouseAdsContent::rewardedSeconds)
        .Field("countdownText", &HouseAdsContent::countdownText)
        .Field("readyText", &HouseAdsContent::readyText)
        .Field("closeText", &HouseAdsContent::closeText)
        .Field("bannerColor", &HouseAdsContent::bannerColor)
        .Field("panelColor", &HouseAdsContent::panelColor)
        .Field("buttonColor", &HouseAdsContent::buttonColor)
        .Field("textColor", &HouseAdsContent::textColor)
        .Field("bannerTextColor", &HouseAdsContent::bannerTextColor);
}

bool HouseAdsContent::Validate(std::string& problem) const {
    if (!std::isfinite(rewardedSeconds) || rewardedSeconds <= 0.0f ||
        rewardedSeconds > k_longestRewardedSeconds) {
        problem = "rewardedSeconds must be above 0 and at most 600";
        return false;
    }
    return true;
}

} // namespace engine
