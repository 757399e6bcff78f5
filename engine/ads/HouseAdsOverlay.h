#pragma once
// The house ads on screen: one overlay canvas above every canvas of the game, kept across scene loads, with
// a banner strip along the top, a full-screen interstitial and a full-screen rewarded video (a countdown,
// then "ready"). Each full-screen ad has a close button that takes the mouse or a finger, and the
// controller's B button closes the topmost one; the banner has a close button of its own (B is left to the
// game while only the banner shows). While a full-screen ad is up it takes every pointer that lands on it, so
// touches meant for it never reach the game's controls underneath; the game's frames keep running all the
// while.
//
// Everything here is an ordinary object of the world: it reads the named input and the pointer events like
// any behaviour, so a scripted or replayed run closes the ads in the same frames everywhere, and headless (no
// renderer) it works the same and only draws nothing.
#include <cstdint>
#include <string>

#include "engine/ads/AdMediation.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {

class HouseAdsContent;
class Text;

class HouseAdsOverlay final : public Behaviour {
public:
    enum class Panel { Banner, Interstitial, Rewarded };

    // Builds the overlay's objects in a world, from the content, as a root kept across scene loads.
    static HouseAdsOverlay& Create(World& world, const HouseAdsContent& content);

    void Show(Panel panel);
    // Shows a panel once 'seconds' of real time have passed, counted from the next frame on (so a request
    // made in a frame is seen at least that long after it); 0 or less shows it at once. A second request
    // while one waits keeps the first's time.
    void ShowAfter(Panel panel, float seconds);
    // Closing the rewarded video ends it: its callback is told whether the countdown had run out. A panel
    // still waiting to show is called off (a rewarded video's callback is told it was not watched).
    void Close(Panel panel);
    bool IsShowing(Panel panel) const;
    // Asked for and waiting for its time to show.
    bool IsPending(Panel panel) const;
    void SetRewardedCallback(RewardedVideoCallback onComplete) { m_onRewarded = std::move(onComplete); }

    // The panel's object (for tests: its close button is the child named "Close").
    GameObject* PanelObject(Panel panel) const;
    // Seconds of the rewarded countdown left (0 once it has run out).
    float rewardedSecondsLeft() const { return m_secondsLeft; }

    void Update() override;

    // Who a rewarded video reports as its advertiser.
    static constexpr const char* k_advertiser = "House";

private:
    void ShowCountdown();
    void ShowPending();

    // A full-screen ad asked for and not yet on screen: the real time it still waits, from which frame on.
    struct Pending {
        bool waiting = false;
        float secondsLeft = 0.0f;
        std::uint64_t fromFrame = 0;
    };
    Pending& PendingOf(Panel panel) {
        return panel == Panel::Rewarded ? m_pendingRewarded : m_pendingInterstitial;
    }
    const Pending& PendingOf(Panel panel) const {
        return panel == Panel::Rewarded ? m_pendingRewarded : m_pendingInterstitial;
    }

    Ref<GameObject> m_banner;
    Ref<GameObject> m_interstitial;
    Ref<GameObject> m_rewarded;
    Ref<Text> m_countdown;
    const HouseAdsContent* m_content = nullptr; // an asset (lives for the process) or the provider's own
    RewardedVideoCallback m_onRewarded;
    float m_secondsLeft = 0.0f;
    int m_shownSeconds = -1; // the whole seconds the countdown label shows now
    Pending m_pendingInterstitial;
    Pending m_pendingRewarded;
};

// The close button of a panel: a press of the mouse or a finger on it closes the panel.
class HouseAdsCloseButton final : public Behaviour {
public:
    bool handlesPointer() const override { return true; }
    void OnPointerDown(const PointerEventData&) override;

    Ref<HouseAdsOverlay> overlay;
    HouseAdsOverlay::Panel panel = HouseAdsOverlay::Panel::Interstitial;
};

// The backdrop of a full-screen ad: it takes the pointers that land on it and does nothing with them.
class HouseAdsBackdrop final : public Behaviour {
public:
    bool handlesPointer() const override { return true; }
};

} // namespace engine
