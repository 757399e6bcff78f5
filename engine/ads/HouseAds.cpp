#include "engine/ads/HouseAds.h"

#include "engine/data/Assets.h"
#include "engine/scene/World.h"

namespace engine {

HouseAds::HouseAds(const HouseAdsContent& content) : m_content(content), m_previous(AdMediation::instance()) {
    SetInstance(this);
}

HouseAds::~HouseAds() {
    if (instance() == this) SetInstance(m_previous);
}

std::unique_ptr<HouseAds> HouseAds::Load(std::string_view contentPath, std::string* error) {
    Ref<HouseAdsContent> content = Assets::Load<HouseAdsContent>(contentPath, error);
    if (!content) return nullptr;
    return std::make_unique<HouseAds>(*content);
}

HouseAdsOverlay* HouseAds::EnsureOverlay() {
    World* world = World::current();
    if (!world || world->isInert()) return nullptr;
    if (HouseAdsOverlay* o = m_overlay.get(); o && &o->gameObject().world() == world) return o;
    m_overlay = HouseAdsOverlay::Create(*world, m_content);
    return m_overlay.get();
}

void HouseAds::OnInitialize() {
    EnsureOverlay();
}

// House banners take the width of the screen wherever they are asked for: the one place the game asks is the
// top, where the overlay puts its strip.
void HouseAds::OnShowBanner(AdPosition, BannerType) {
    if (HouseAdsOverlay* o = EnsureOverlay()) o->Show(HouseAdsOverlay::Panel::Banner);
}

bool HouseAds::OnIsBannerOnScreen() const {
    HouseAdsOverlay* o = m_overlay.get();
    return o && o->IsShowing(HouseAdsOverlay::Panel::Banner);
}

void HouseAds::OnHideBanner() {
    if (HouseAdsOverlay* o = m_overlay.get()) o->Close(HouseAdsOverlay::Panel::Banner);
}

bool HouseAds::OnIsInterstitialAvailable() const {
    return true;
}

void HouseAds::OnShowInterstitial() {
    if (HouseAdsOverlay* o = EnsureOverlay())
        o->ShowAfter(HouseAdsOverlay::Panel::Interstitial, presentDelay);
}

bool HouseAds::OnIsRewardedVideoAvailable() const {
    return true;
}

void HouseAds::OnShowRewardedVideo(RewardedVideoCallback onComplete) {
    HouseAdsOverlay* o = EnsureOverlay();
    if (!o) return;
    // A video still playing, or still waiting to come up, ends unwatched before the new one starts.
    o->Close(HouseAdsOverlay::Panel::Rewarded);
    o->SetRewardedCallback(std::move(onComplete));
    o->ShowAfter(HouseAdsOverlay::Panel::Rewarded, presentDelay);
}

// The rewarded video lies over the interstitial when both are up.
FullScreenAd HouseAds::OnFullScreenAdShown() const {
    HouseAdsOverlay* o = m_overlay.get();
    if (!o) return FullScreenAd::None;
    if (o->IsShowing(HouseAdsOverlay::Panel::Rewarded)) return FullScreenAd::Rewarded;
    if (o->IsShowing(HouseAdsOverlay::Panel::Interstitial)) return FullScreenAd::Interstitial;
    return FullScreenAd::None;
}

} // namespace engine
