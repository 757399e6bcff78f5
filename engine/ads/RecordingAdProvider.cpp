/*
 * Stands in for the process's ad provider and turns each call it receives into a line of text in
 * m_calls, which Count and Shown then search. The banner flag and the pending rewarded callback
 * are kept apart from that log, so ClearCalls forgets the calls but not what is on screen or
 * playing.
 */
#include "engine/ads/RecordingAdProvider.h"

#include <algorithm>

namespace engine {

// The initialiser reads the current provider before SetInstance replaces it; in the other order
// this object would remember itself.
RecordingAdProvider::RecordingAdProvider() : m_previous(AdMediation::instance()) {
    SetInstance(this);
}

RecordingAdProvider::~RecordingAdProvider() {
    // Restores only while this is still the current provider, so one installed later is not
    // displaced. Nested recorders unwind correctly when the inner one is destroyed first.
    if (instance() == this) SetInstance(m_previous);
}

// Out of line: GCC 12 inlining the string's construction from each literal into vector::push_back at -O2
// with link-time optimisation reports a false -Wstringop-overread on the small-string buffer.
[[gnu::noinline]] void RecordingAdProvider::Record(const char* call) const {
    m_calls.emplace_back(call);
}

int RecordingAdProvider::Count(const std::string& call) const {
    // Matches the whole text, so a banner call is found only with its arguments, as in
    // "ShowBanner(Top, Banner)".
    return int(std::count(m_calls.begin(), m_calls.end(), call));
}

std::vector<std::string> RecordingAdProvider::Shown() const {
    std::vector<std::string> out;
    for (const std::string& c : m_calls) {
        // A prefix test, since the recorded text goes on with the position and type. The other two
        // are recorded without arguments and compared whole.
        if (c.rfind("ShowBanner", 0) == 0)
            out.push_back("banner");
        else if (c == "ShowInterstitial")
            out.push_back("interstitial");
        else if (c == "ShowRewardedVideo")
            out.push_back("rewarded");
    }
    return out;
}

bool RecordingAdProvider::CompleteRewardedVideo(bool completed, const std::string& advertiser) {
    if (!m_playing) return false;
    // Emptied before the call, so a callback that starts another video leaves that one playing
    // instead of having it wiped afterwards.
    RewardedVideoCallback done = std::move(m_playing);
    m_playing = nullptr;
    done(completed, advertiser);
    return true;
}

void RecordingAdProvider::OnInitialize() {
    Record("Initialize");
}

void RecordingAdProvider::OnShowBanner(AdPosition position, BannerType type) {
    m_calls.push_back(std::string("ShowBanner(") + (position == AdPosition::Top ? "Top" : "Bottom") + ", " +
                      (type == BannerType::SmartBanner ? "SmartBanner" : "Banner") + ")");
    m_bannerOnScreen = true;
}

bool RecordingAdProvider::OnIsBannerOnScreen() const {
    // Asking through the provider leaves a trace in the log; bannerOnScreen() reads the same flag
    // without one.
    Record("IsBannerOnScreen");
    return m_bannerOnScreen;
}

void RecordingAdProvider::OnHideBanner() {
    Record("HideBanner");
    m_bannerOnScreen = false;
}

bool RecordingAdProvider::OnIsInterstitialAvailable() const {
    Record("IsInterstitialAvailable");
    return interstitialAvailable;
}

void RecordingAdProvider::OnShowInterstitial() {
    Record("ShowInterstitial");
}

bool RecordingAdProvider::OnIsRewardedVideoAvailable() const {
    Record("IsRewardedVideoAvailable");
    return rewardedVideoAvailable;
}

void RecordingAdProvider::OnShowRewardedVideo(RewardedVideoCallback onComplete) {
    Record("ShowRewardedVideo");
    // A video started while another is pending replaces its callback, which is then not called. An
    // empty callback counts as nothing playing.
    m_playing = std::move(onComplete);
}

} // namespace engine
