#pragma once
// A provider for tests: it shows nothing, records every call made to it (queries too) in order, and answers
// the availability queries with what the test set. A rewarded video stays "playing" until the test finishes
// it with CompleteRewardedVideo.
#include <string>
#include <vector>

#include "engine/ads/AdMediation.h"

namespace engine {

class RecordingAdProvider final : public AdMediation {
public:
    // Becomes the process's provider for its lifetime (the previous one comes back when it dies).
    RecordingAdProvider();
    ~RecordingAdProvider() override;
    RecordingAdProvider(const RecordingAdProvider&) = delete;
    RecordingAdProvider& operator=(const RecordingAdProvider&) = delete;

    // What the availability queries answer.
    bool interstitialAvailable = true;
    bool rewardedVideoAvailable = true;

    // Every call, in order: "Initialize", "ShowBanner(Top, SmartBanner)", "IsBannerOnScreen", "HideBanner",
    // "IsInterstitialAvailable", "ShowInterstitial", "IsRewardedVideoAvailable", "ShowRewardedVideo".
    const std::vector<std::string>& calls() const { return m_calls; }
    // How many times a call of that text was made.
    int Count(const std::string& call) const;
    // Only the show calls, in order: "banner", "interstitial", "rewarded".
    std::vector<std::string> Shown() const;
    void ClearCalls() { m_calls.clear(); }

    bool bannerOnScreen() const { return m_bannerOnScreen; }
    // Ends the rewarded video that is playing, calling its callback once; false when none is playing.
    bool CompleteRewardedVideo(bool completed, const std::string& advertiser = "Recording");

protected:
    void OnInitialize() override;
    void OnShowBanner(AdPosition position, BannerType type) override;
    bool OnIsBannerOnScreen() const override;
    void OnHideBanner() override;
    bool OnIsInterstitialAvailable() const override;
    void OnShowInterstitial() override;
    bool OnIsRewardedVideoAvailable() const override;
    void OnShowRewardedVideo(RewardedVideoCallback onComplete) override;

private:
    AdMediation* m_previous = nullptr;
    void Record(const char* call) const;
    mutable std::vector<std::string> m_calls; // queries are recorded too
    bool m_bannerOnScreen = false;
    RewardedVideoCallback m_playing;
};

} // namespace engine
