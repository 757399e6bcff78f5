#pragma once
// What the house ads say: the game advertising itself (its roof level, its bonus streets) in the banner, the
// interstitial and the rewarded video. A data asset, so the words and colours are edited without a build:
//
//     {"type": "HouseAdsContent",
//      "bannerText": "Play the roof level!",
//      "interstitialTitle": "Play the roof level!", "interstitialText": "...",
//      "rewardedTitle": "...", "rewardedText": "...", "rewardedSeconds": 5}
#include <string>

#include "engine/data/Asset.h"
#include "engine/math/Color.h"

namespace engine {

class HouseAdsContent final : public Asset {
public:
    std::string bannerText = "Play the roof level!";
    std::string interstitialTitle = "Play the roof level!";
    std::string interstitialText = "Win the streets to reach the rooftops.";
    std::string rewardedTitle = "Kestmoor";
    std::string rewardedText = "Every fifth street is a bonus run.";
    // How long the rewarded video runs before it counts as watched, in seconds of real time.
    float rewardedSeconds = 5.0f;
    // The countdown reads countdownText followed by the whole seconds left; readyText once it has run out.
    std::string countdownText = "Reward in ";
    std::string readyText = "Reward ready: close to collect";
    std::string closeText = "X";
    Color bannerColor{0.98f, 0.76f, 0.18f, 1.0f};
    Color panelColor{0.08f, 0.09f, 0.14f, 0.94f};
    Color buttonColor{0.85f, 0.22f, 0.2f, 1.0f};
    Color textColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color bannerTextColor{0.1f, 0.1f, 0.12f, 1.0f};

    // rewardedSeconds is a finite time above 0 and at most ten minutes.
    bool Validate(std::string& problem) const override;
};

} // namespace engine
