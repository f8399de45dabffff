#pragma once
// The hub's advertising service. This build has no ad mediation SDK behind it yet: with no ad-unit
// key configured it says "[Ads] not init" at start-up and never shows an ad, so every interstitial
// request hands control straight back (the first request of a run only arms the pacing).
#include <functional>

#include "services/base_manager.h"

namespace zorvan::kitbag {

class AdsManager : public BaseManager {
public:
    bool interstitialVisible = false;
    bool rewardedVisible = false;
    // Consent-flow state the analytics session reports; nothing in this build changes it.
    bool isConsentFlowShown = false;
    int consentFlowStatus = 0;

    void OnCreate() override;

    // True when an interstitial will be shown; otherwise `action` has already run, within the call.
    bool ShowInterstitial(std::function<void()> action, float delai, bool force);
    bool IsInterstitial(bool force) const;
    // Opens the consent dialog (the banner, when there is one, waits under it), or the privacy
    // policy page when the hub has no dialog.
    void DisplayGDPR();
    bool IsInterstitialOrRewardedVisible() const { return rewardedVisible || interstitialVisible; }
    // Shows a rewarded ad and calls `onDone` once with whether the reward was earned. Without a
    // mediation SDK no rewarded ad is ever ready: `onDone(false)` runs at once, within the call.
    void ShowRewarded(std::function<void(bool)> onDone);
    // Set by the first request of a run.
    bool armed() const { return _canDisplayInterstitial; }

private:
    bool _canDisplayInterstitial = false;
};

}  // namespace zorvan::kitbag
