/*
 * Keeps the process's one ad provider and passes the game's ad calls on to it. Each public call
 * forwards to a virtual hook that the provider overrides. The three show calls first add their
 * request to a list kept for the current frame, which frameRequests hands out. The provider
 * pointer and that list are shared by the whole process and have no lock.
 */
#include "engine/ads/AdMediation.h"

#include <cstdint>

#include "engine/scene/Time.h"

namespace engine {

namespace {
AdMediation* g_instance = nullptr;

// The list belongs to one frame: the first request (or read) of a later frame starts it afresh, so nothing
// needs to clear it and it never grows past one frame's requests.
struct FrameRequests {
    std::uint64_t frame = 0;
    std::vector<AdRequest> list;
};
FrameRequests& Requests() {
    static FrameRequests r;
    // Reads come through here too, so a frame without requests gives an empty list, not the last
    // one's.
    if (r.frame != Time::frameCount()) {
        r.frame = Time::frameCount();
        r.list.clear();
    }
    return r;
}
void Note(AdRequest request) {
    Requests().list.push_back(request);
}
} // namespace

AdMediation::~AdMediation() {
    // HouseAds puts the previous provider back in its own destructor, which runs before this one;
    // the check keeps that provider in place.
    if (g_instance == this) g_instance = nullptr;
}

AdMediation* AdMediation::instance() {
    return g_instance;
}
void AdMediation::SetInstance(AdMediation* provider) {
    g_instance = provider;
}

void AdMediation::Initialize() {
    OnInitialize();
}
void AdMediation::ShowBanner(AdPosition position, BannerType type) {
    // Noted before the hook runs, so a request counts even when the provider shows nothing.
    Note(AdRequest::Banner);
    OnShowBanner(position, type);
}
bool AdMediation::IsBannerOnScreen() const {
    return OnIsBannerOnScreen();
}
void AdMediation::HideBanner() {
    OnHideBanner();
}
bool AdMediation::IsInterstitialAvailable() const {
    return OnIsInterstitialAvailable();
}
void AdMediation::ShowInterstitial() {
    Note(AdRequest::Interstitial);
    OnShowInterstitial();
}
bool AdMediation::IsRewardedVideoAvailable() const {
    return OnIsRewardedVideoAvailable();
}
void AdMediation::ShowRewardedVideo(RewardedVideoCallback onComplete) {
    Note(AdRequest::Rewarded);
    OnShowRewardedVideo(std::move(onComplete));
}

const std::vector<AdRequest>& AdMediation::frameRequests() {
    // The reference is to the shared list: a call in a later frame empties it, so copy what must
    // last.
    return Requests().list;
}

const char* AdMediation::RequestName(AdRequest request) {
    switch (request) {
    case AdRequest::Banner:
        return "banner";
    case AdRequest::Interstitial:
        return "interstitial";
    case AdRequest::Rewarded:
        return "rewarded";
    }
    return "?";
}

const char* AdMediation::FullScreenAdName(FullScreenAd ad) {
    switch (ad) {
    case FullScreenAd::None:
        return "";
    case FullScreenAd::Interstitial:
        return "interstitial";
    case FullScreenAd::Rewarded:
        return "rewarded";
    }
    return "";
}

} // namespace engine
