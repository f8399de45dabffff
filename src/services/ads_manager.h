#pragma once
// The hub's advertising service: starts the ad mediation SDK when an ad-unit key is configured,
// passes the player's consent on, runs the interstitial, rewarded and banner placements, paces
// interstitials, freezes game time and pauses the music under every full-screen ad, hands control
// back to the game when an ad closes or fails, and reports paid impressions.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/common/event.h"
#include "engine/scene/ref.h"
#include "sdk/ad_mediation.h"
#include "services/ad_data.h"
#include "services/base_manager.h"

namespace engine {
class Image;
}

namespace zorvan::kitbag {

enum class RewardedResetDelayOverride : int { NoOverride = 0, True = 1, False = 2 };

// One line of what the advertising service did or heard, for the run journal.
struct AdEventRecord {
    std::string placement;  // "interstitial", "rewarded", "banner"
    // A request of the game ("request"), of this service to the SDK ("load", "show", "showBanner",
    // "hideBanner"), or an SDK event ("loaded", "loadFailed", "displayed", "displayFailed",
    // "hidden", "clicked", "revenuePaid", "rewardReceived").
    std::string what;
    std::string adUnit;
    double revenue = -1;  // revenuePaid only
    int shown = -1;  // request only: 1 an ad is shown, 0 control was handed back at once
    std::string error;  // loadFailed, displayFailed
};

class AdsManager : public BaseManager {
public:
    static constexpr const char* BANNER_PLACEMENT = "MY_BANNER_PLACEMENT";
    static constexpr const char* AD_PLATFORM = "AppLovin";
    // Smallest amount reported as one "ad_impression"; smaller ones wait under EMBER_REVENUE.
    static constexpr double MIN_REPORTED_REVENUE = 0.0001;

    bool isConsentFlowShown = false;
    int consentFlowStatus = 0;
    engine::Ref<engine::Image> iInterstitial;
    engine::Ref<engine::Image> iLoader;
    engine::Ref<engine::Image> iBanner;
    bool rewardedVisible = false;
    bool interstitialVisible = false;
    std::function<void(bool)> aRewarded;
    std::function<void()> aInterstitial;
    float delayInterstitialOverride = -1;
    RewardedResetDelayOverride rewardedResetDelayOverride = RewardedResetDelayOverride::NoOverride;

    // Raised where the analytics session counts a display or a click, or records a paid
    // impression (after it has), for whoever else wants to know.
    engine::Event<AdPlacement> onAdShow;
    engine::Event<AdPlacement> onAdClick;
    engine::Event<AdPlacement, const AdData&> onAdRecord;
    // Every request and every SDK event (the run journal listens).
    engine::Event<const AdEventRecord&> onAdEvent;
    // Registered by the game: true while the player is in a level, when no interstitial may come.
    std::function<bool()> isPlaying;

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

    // True when an interstitial will be shown; `action` then runs once, when it has closed or
    // failed. Otherwise `action` has already run, within the call.
    bool ShowInterstitial(std::function<void()> action, float delai, bool force);
    // True when a rewarded ad is being shown; `action` then runs once with whether the reward was
    // earned. Otherwise `action(false)` has already run, within the call.
    bool ShowRewarded(std::function<void(bool)> action);
    void HideBanner(bool hide);
    void DisplayGDPR();
    bool IsInterstitial(bool force) const;
    bool IsRewardBasedVideo() const;
    bool IsAdsShow() const;
    bool IsInterstitialOrRewardedVisible() const { return rewardedVisible || interstitialVisible; }
    float GetInterstitialDelay() const;
    void InitConsentAndAds();
    void InitConsent();
    void InitAds();
    void TimeScaleOff();
    void TimeScaleOn();
    std::string GetAppTrackingStatus() const { return ""; }

    float delayInterstitial() const { return _delayInterstitial; }
    // Set by the first interstitial request of a run.
    bool armed() const { return _canDisplayInterstitial; }
    bool bannerHidden() const { return _bannerHide; }
    bool hasDataPrivacy() const { return _hasDataPrivacy; }
    bool placementEnabled(AdPlacement p) const;
    // The SDK once started (null without any ad-unit key).
    sdk::AdMediationSdk* mediation() const { return _sdk.get(); }
    const sdk::SdkConfiguration& sdkConfiguration() const { return _sdkConfiguration; }
    const std::map<std::string, double>& tooSmallRevenues() const { return _tooSmallRevenuesEB; }
    // The privacy policy address of the configuration.
    std::string DataPrivacyUrl() const;

private:
    void StartSdk();
    void OnSdkInitialised(const sdk::SdkConfiguration& configuration);
    void InitBanner();
    void InitInterstitial();
    void InitRewarded();
    void Subscribe(sdk::AdFormat format);
    void Load(sdk::AdFormat format);
    void OnDisplayed(sdk::AdFormat format);
    void OnHidden(sdk::AdFormat format);
    void OnDisplayFailed(sdk::AdFormat format);
    void OnRevenuePaid(sdk::AdFormat format, const sdk::AdInfo& info);
    void ReportImpression(const sdk::AdInfo& info);
    void RestartCoolDown() { _delayInterstitial = GetInterstitialDelay(); }
    void PauseMusic();
    void ResumeMusic();
    void ShowCover(bool show);
    void Journal(sdk::AdFormat format, const std::string& what, const std::string& adUnit = "", double revenue = -1,
                 int shown = -1, const std::string& error = "");
    const std::string& Key(sdk::AdFormat format) const;
    bool RatingPromptShown() const;

    bool _finishRewarded = false;
    float _delayInterstitial = 0;
    bool _isEnableRewarded = false, _isEnableInterstitial = false, _isEnableBanner = false;
    bool _bannerHide = true;
    bool _hasDataPrivacy = false;
    bool _canDisplayInterstitial = false;
    sdk::SdkConfiguration _sdkConfiguration;
    float _onDisplayTimeScale = 0;
    std::map<std::string, double> _tooSmallRevenuesEB;

    std::unique_ptr<sdk::AdMediationSdk> _sdk;
    std::string _keys[3];
    bool _timeFrozen = false;  // the saved scale is ours to restore
    bool _musicPaused = false;  // the music was playing and an ad request paused it
};

}  // namespace zorvan::kitbag
