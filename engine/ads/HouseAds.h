#pragma once
// The provider the desktop game ships: it advertises the game itself with overlays drawn by the engine's UI
// (HouseAdsOverlay). Every ad is available at once, nothing is fetched, and no call waits: a show call puts
// its overlay up and returns; the player closes it. A full-screen ad comes up presentDelay seconds after it
// was asked for, so the screen the game shows at that moment (the win, the game over) is seen first. The
// overlay is built in the running world on first use (and again when that world has gone); headless it runs
// the same and only draws nothing.
#include <memory>
#include <string>
#include <string_view>

#include "engine/ads/AdMediation.h"
#include "engine/ads/HouseAdsContent.h"
#include "engine/ads/HouseAdsOverlay.h"
#include "engine/scene/Ref.h"

namespace engine {

class HouseAds final : public AdMediation {
public:
    // Shows what the content says; becomes the process's provider for its lifetime.
    explicit HouseAds(const HouseAdsContent& content);
    ~HouseAds() override;
    HouseAds(const HouseAds&) = delete;
    HouseAds& operator=(const HouseAds&) = delete;

    // Loads the content asset (an assets path such as "data/HouseAds.json") and makes a provider of it; null
    // with the loader's message, naming the file and the field, when the file is bad.
    static std::unique_ptr<HouseAds> Load(std::string_view contentPath, std::string* error);

    // The overlay, or null before the first ad (or when its world has gone). A show call in another running
    // world builds a new one there.
    HouseAdsOverlay* overlay() const { return m_overlay.get(); }

    // Seconds of real time from the request of an interstitial or a rewarded video to the ad on screen; 0
    // puts it up at once.
    float presentDelay = k_defaultPresentDelay;
    static constexpr float k_defaultPresentDelay = 1.0f;

protected:
    void OnInitialize() override;
    void OnShowBanner(AdPosition position, BannerType type) override;
    bool OnIsBannerOnScreen() const override;
    void OnHideBanner() override;
    bool OnIsInterstitialAvailable() const override;
    void OnShowInterstitial() override;
    bool OnIsRewardedVideoAvailable() const override;
    void OnShowRewardedVideo(RewardedVideoCallback onComplete) override;
    FullScreenAd OnFullScreenAdShown() const override;

private:
    HouseAdsOverlay* EnsureOverlay();

    const HouseAdsContent& m_content;
    AdMediation* m_previous = nullptr;
    Ref<HouseAdsOverlay> m_overlay;
};

} // namespace engine
