/*
 * Ties the house ads' content to the names its data file uses, and checks the values such a file
 * gives. Registration pairs each name with a member, and Validate reports the first problem it
 * finds as a message that begins with the field's name.
 */
#include "engine/ads/HouseAdsContent.h"

#include <cmath>
#include <utility>

#include "engine/ads/AdsTypes.h"
#include "engine/data/Registry.h"

namespace engine {

namespace {
// The message in Validate spells this limit out as 600, so change both together.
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
    // A new text needs a row here as well as a Field above, or an empty one passes unnoticed.
    const std::pair<const char*, const std::string*> texts[] = {
        {"bannerText", &bannerText},
        {"interstitialTitle", &interstitialTitle},
        {"interstitialText", &interstitialText},
        {"rewardedTitle", &rewardedTitle},
        {"rewardedText", &rewardedText},
        {"countdownText", &countdownText},
        {"readyText", &readyText},
        {"closeText", &closeText},
    };
    for (const auto& [field, text] : texts) {
        if (text->empty()) {
            problem = std::string(field) + ": missing or empty; the house ads show it";
            return false;
        }
    }
    // NaN fails both comparisons, so isfinite is what refuses it. 0 is refused and exactly 600
    // passes.
    if (!std::isfinite(rewardedSeconds) || rewardedSeconds <= 0.0f ||
        rewardedSeconds > k_longestRewardedSeconds) {
        problem = "rewardedSeconds must be above 0 and at most 600";
        return false;
    }
    return true;
}

} // namespace engine
