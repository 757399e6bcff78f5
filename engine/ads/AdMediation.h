#pragma once
// The ad mediation package as the game sees it: one provider for the whole process, asked for a banner, an
// interstitial or a rewarded video at fixed points of the game. Every call answers or returns at once; an ad
// that is shown goes on by itself (drawn over the game, closed by the player) while frames keep running, and
// a rewarded video reports its end through the callback it was given.
//
// The public operations are the same for every provider; each one records the request it carries (banner,
// interstitial, rewarded) in the list of the current frame, which the trace writes out, and then hands it to
// the provider's own hook.
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class AdPosition { Top, Bottom };
// SmartBanner spans the screen's width at a height that suits the device; Banner is a fixed-size strip.
enum class BannerType { Banner, SmartBanner };
// What a frame's request list holds.
enum class AdRequest { Banner, Interstitial, Rewarded };
// The full-screen ad on screen: none, or the topmost one.
enum class FullScreenAd { None, Interstitial, Rewarded };

// Called once when a rewarded video ends: completed is true when it was watched to its end; advertiser names
// who showed it.
using RewardedVideoCallback = std::function<void(bool completed, const std::string& advertiser)>;

class AdMediation {
public:
    virtual ~AdMediation();

    // The process's provider, or null when none was set (then the game shows no ads).
    static AdMediation* instance();
    // Not owned. A provider that dies while it is the instance unsets itself.
    static void SetInstance(AdMediation* provider);

    // Prepares the provider; calling it again does no harm.
    void Initialize();
    void ShowBanner(AdPosition position, BannerType type);
    bool IsBannerOnScreen() const;
    // Nothing happens when no banner is on screen.
    void HideBanner();
    bool IsInterstitialAvailable() const;
    // Shows an interstitial when one is available; nothing otherwise.
    void ShowInterstitial();
    bool IsRewardedVideoAvailable() const;
    // Shows a rewarded video when one is available (the callback comes when it ends); nothing otherwise.
    void ShowRewardedVideo(RewardedVideoCallback onComplete);
    // The full-screen ad the player sees now (a requested one that is not up yet is none).
    FullScreenAd fullScreenAdShown() const { return OnFullScreenAdShown(); }

    // The requests made since the current frame began, in order (requests made outside a frame, at start-up,
    // count with frame 0).
    static const std::vector<AdRequest>& frameRequests();
    // "banner", "interstitial", "rewarded".
    static const char* RequestName(AdRequest request);
    // "", "interstitial", "rewarded".
    static const char* FullScreenAdName(FullScreenAd ad);

protected:
    virtual void OnInitialize() = 0;
    virtual void OnShowBanner(AdPosition position, BannerType type) = 0;
    virtual bool OnIsBannerOnScreen() const = 0;
    virtual void OnHideBanner() = 0;
    virtual bool OnIsInterstitialAvailable() const = 0;
    virtual void OnShowInterstitial() = 0;
    virtual bool OnIsRewardedVideoAvailable() const = 0;
    virtual void OnShowRewardedVideo(RewardedVideoCallback onComplete) = 0;
    // A provider that shows nothing of its own reports none.
    virtual FullScreenAd OnFullScreenAdShown() const { return FullScreenAd::None; }
};

} // namespace engine
