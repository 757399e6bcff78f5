/*
 * Each ad request looks up the provider afresh and does nothing without one. Awake settles which
 * facade lives, and Start relies on that choice when it initialises the provider. ShowInterstitial
 * alone moves countAds, while both routes to a rewarded video report back through CompleteMethod.
 */
#include "game/EasyAds.h"

#include "engine/ads/AdMediation.h"
#include "engine/data/Registry.h"
#include "engine/scene/World.h"
#include "game/GameTypes.h"

using engine::AdMediation;

void detail::RegisterEasyAds() {
    engine::Register<EasyAds>("EasyAds")
        .Field("countAds", &EasyAds::countAds)
        .Method("ShowInterstitial", &EasyAds::ShowInterstitial)
        .Method("RewardedVideo", &EasyAds::RewardedVideo)
        .Method("showBanner", &EasyAds::showBanner)
        .Method("hideBanner", &EasyAds::hideBanner);
}

void EasyAds::Awake() {
    // The newcomer returns before the assignment below, so instance keeps naming the first facade.
    if (instance && instance.get() != this) {
        gameObject().world().Destroy(gameObject());
        return;
    }
    instance = this;
    gameObject().world().DontDestroyOnLoad(gameObject());
}

void EasyAds::Start() {
    if (instance.get() != this) return; // a second facade, on its way out
    if (AdMediation* ads = AdMediation::instance()) ads->Initialize();
}

void EasyAds::ShowInterstitial() {
    AdMediation* ads = AdMediation::instance();
    if (!ads) return;
    // With ads available throughout, countAds runs 0, 1, 2 and the third call fails this test. An
    // unavailable interstitial also falls through to a rewarded video, even at count 0.
    if (ads->IsInterstitialAvailable() && countAds < k_interstitialsPerRewarded) {
        countAds += 1;
        ads->ShowInterstitial();
        return;
    }
    if (ads->IsRewardedVideoAvailable()) {
        // Reset as the video is requested, so one left uncompleted still restarts the count.
        countAds = 0;
        ads->ShowRewardedVideo(
            [self = engine::Ref<EasyAds>(this)](bool completed, const std::string& advertiser) {
                if (EasyAds* a = self.get()) a->CompleteMethod(completed, advertiser);
            });
    }
}

void EasyAds::RewardedVideo() {
    AdMediation* ads = AdMediation::instance();
    if (!ads || !ads->IsRewardedVideoAvailable()) return;
    // The callback holds a Ref and tests it, since the facade may be gone when the video ends.
    // countAds stays as it was.
    ads->ShowRewardedVideo(
        [self = engine::Ref<EasyAds>(this)](bool completed, const std::string& advertiser) {
            if (EasyAds* a = self.get()) a->CompleteMethod(completed, advertiser);
        });
}

void EasyAds::CompleteMethod(bool, std::string) {}

void EasyAds::showBanner() {
    if (AdMediation* ads = AdMediation::instance())
        ads->ShowBanner(engine::AdPosition::Top, engine::BannerType::SmartBanner);
}

void EasyAds::hideBanner() {
    AdMediation* ads = AdMediation::instance();
    if (ads && ads->IsBannerOnScreen()) ads->HideBanner();
}
