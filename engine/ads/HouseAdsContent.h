#pragma once
// What the house ads say: the game advertising itself in the banner, the interstitial and the rewarded
// video. A data asset, so the words and colours are edited without a build; the words come only from the
// file (the game's are in data/HouseAds.json), and a file that leaves one out is refused, naming it:
//
//     {"type": "HouseAdsContent",
//      "bannerText": "Try the next level!",
//      "interstitialTitle": "...", "interstitialText": "...",
//      "rewardedTitle": "...", "rewardedText": "...", "rewardedSeconds": 5,
//      "countdownText": "Video ends in ", "readyText": "...", "closeText": "X"}
#include <string>

#include "engine/data/Asset.h"
#include "engine/math/Color.h"

namespace engine {

class HouseAdsContent final : public Asset {
public:
    // The words, each required of the file.
    std::string bannerText;
    std::string interstitialTitle;
    std::string interstitialText;
    std::string rewardedTitle;
    std::string rewardedText;
    // How long the rewarded video runs before it counts as watched, in seconds of real time.
    float rewardedSeconds = 5.0f;
    // The countdown reads countdownText followed by the whole seconds left; readyText once it has run out.
    std::string countdownText;
    std::string readyText;
    std::string closeText; // on the close buttons of the full-screen ads
    Color bannerColor{0.98f, 0.76f, 0.18f, 1.0f};
    Color panelColor{0.08f, 0.09f, 0.14f, 0.94f};
    Color buttonColor{0.85f, 0.22f, 0.2f, 1.0f};
    Color textColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color bannerTextColor{0.1f, 0.1f, 0.12f, 1.0f};

    // Every text is given (not empty), and rewardedSeconds is a finite time above 0 and at most ten minutes.
    bool Validate(std::string& problem) const override;
};

} // namespace engine
