#pragma once
// The game's one ad facade, over the process's ad provider (engine::AdMediation). The first scene that holds
// one keeps it for the whole run, across scene loads; a facade in a later scene finds it alive and destroys
// itself, so every level scene may carry one and a level started directly still has its ads.
//
// Its rhythm: a request for an interstitial shows one while fewer than two have been shown since the last
// rewarded video; the third request shows a rewarded video in its place (interstitial, interstitial,
// rewarded,
// ...), and when none is available it shows nothing and the count waits. Without a provider nothing is shown.
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class EasyAds : public engine::Behaviour {
public:
    // Interstitials shown since the last rewarded video shown in their place. Not stored: it counts for the
    // run.
    int countAds = 0;

    // The live facade, or none.
    static inline engine::Ref<EasyAds> instance;

    // Keeps the first facade alive across loads; destroys a second one.
    void Awake() override;
    // Initialises the ad provider (the live facade only).
    void Start() override;

    virtual void ShowInterstitial();
    // Shows a rewarded video when one is available, reporting to CompleteMethod.
    virtual void RewardedVideo();
    // Rewarded videos grant nothing.
    virtual void CompleteMethod(bool completed, std::string advertiser);
    // A smart banner at the top of the screen.
    virtual void showBanner();
    // Hides the banner when one is on screen.
    virtual void hideBanner();

    // Interstitials in a row before a rewarded video takes the next one's place.
    static constexpr int k_interstitialsPerRewarded = 2;
};
