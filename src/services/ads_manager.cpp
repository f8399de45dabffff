/*
 * Connects the mediation SDK to the game: configured keys become running placements, and SDK
 * events become changes to time, music, counters and callbacks. OnCreate starts the SDK, whose
 * initialised event sends the consent and then sets up the placements. A Show call stores the
 * game's callback, and the later hidden or displayFailed event takes it out and runs it once time
 * and music are back. The two full-screen formats share one frozen-time flag and one paused-music
 * flag, so a repeated restore does nothing. Paid impressions go to the session record first, then
 * to a reporter that pools small amounts.
 */
#include "services/ads_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/common/log.h"
#include "engine/platform/app_info.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/secrets.h"
#include "engine/ui/image.h"
#include "sdk/analytics_sdk.h"
#include "sdk/test_ad_network.h"
#include "services/analytics_manager.h"
#include "services/gdpr_manager.h"
#include "services/mmp_manager.h"
#include "services/rate_manager.h"
#include "services/sound_manager.h"
#include "services/zv_config.h"
#include "services/zv_data_manager.h"
#include "services/zv_manager.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(AdsManager, "AdsManager", engine::priority::kService);

namespace {

using sdk::AdFormat;

// Wait before a failed load is tried again. It stays the same after each failure, with no growing
// back-off and no limit on attempts.
constexpr float kLoadRetryDelay = 2;
// Multiplied by the scaled frame time, so a frame of 0.02 turns the loader by -5.4 degrees.
constexpr float kLoaderDegreesPerSecond = -270;

const char* PlacementName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Banner: return "banner";
    }
    return "";
}

// The cast needs AdFormat and AdPlacement to number the same formats alike; reordering one enum
// alone would send counts and callbacks to the wrong placement.
AdPlacement PlacementOf(AdFormat format) { return static_cast<AdPlacement>(static_cast<int>(format)); }

// This lookup and the two below ask the hub on each call and keep nothing. Each may give null, so
// callers need a fallback.
ZVConfig* Config() {
    ZVManager* hub = BaseManager::zvManager();
    return hub ? hub->zvConfig.get() : nullptr;
}

ZVDataManager* Data() {
    ZVManager* hub = BaseManager::zvManager();
    return hub ? hub->dataManager.get() : nullptr;
}

AnalyticsManager* Analytics() {
    ZVManager* hub = BaseManager::zvManager();
    return hub ? hub->analyticsManager.get() : nullptr;
}

// The analytics session's counters of displays and clicks.
void CountShow(AdPlacement p) {
    // Without analytics the display goes uncounted, but the caller still raises onAdShow.
    AnalyticsManager* a = Analytics();
    if (!a) return;
    if (p == AdPlacement::Interstitial) a->InterstitialShow();
    else if (p == AdPlacement::Rewarded) a->RewardedShow();
    else a->BannerShow();
}

void CountClick(AdPlacement p) {
    AnalyticsManager* a = Analytics();
    if (!a) return;
    if (p == AdPlacement::Interstitial) a->InterstitialClick();
    else if (p == AdPlacement::Rewarded) a->RewardedClick();
    else a->BannerClick();
}

// The session list of the placement's paid impressions.
void Record(AdPlacement p, const AdData& record) {
    AnalyticsManager* a = Analytics();
    if (!a) return;
    // Taken by reference: with a copy, the record appended below would be lost.
    SessionData& s = a->GetSession();
    (p == AdPlacement::Interstitial   ? s.ads_interstitial
         : p == AdPlacement::Rewarded ? s.ads_rewarded
                                      : s.ads_banner)
        .push_back(record);
}

// An image that isn't set is skipped, so the scene may leave out the cover, the loader or the
// banner backing.
void SetShown(const engine::Ref<engine::Image>& image, bool shown) {
    if (engine::Image* i = image.get()) i->gameObject()->SetActive(shown);
}

}  // namespace

void AdsManager::Reflect(engine::Reflector& r) {
    BaseManager::Reflect(r);
    r("iInterstitial", iInterstitial);
    r("iLoader", iLoader);
    r("iBanner", iBanner);
}

void AdsManager::OnCreate() {
    ZVManager* hub = zvManager();
    if (hub) hub->adsManager = this;
    // Both images go off before the key check below can return; otherwise a scene saved with them
    // visible would keep them when no SDK is started.
    SetShown(iBanner, false);
    SetShown(iInterstitial, false);
    const ZVConfig* config = Config();
    if (config) {
        // The enum value is the index into _keys, here and in Key(), so the formats must stay
        // within 0 to 2. Without a configuration the keys stay empty and no placement starts.
        _keys[static_cast<int>(AdFormat::Interstitial)] = config->AndroidInterstitial;
        _keys[static_cast<int>(AdFormat::Rewarded)] = config->AndroidRewarded;
        _keys[static_cast<int>(AdFormat::Banner)] = config->AndroidBanner;
    }
    // One key is enough to start the SDK; a placement whose own key is empty is passed over later
    // by its Init method.
    bool anyKey = !_keys[0].empty() || !_keys[1].empty() || !_keys[2].empty();
    if (!anyKey) {
        ZVConfig::LogWarning("[Ads] not init");
        return;
    }
    StartSdk();
}

void AdsManager::OnDestroy() {
    // Whatever happens to the SDK, the game gets its time back.
    TimeScaleOn();
    ResumeMusic();
    // The SDK's listeners hold a plain pointer to this manager, so the SDK is released while the
    // manager is still whole.
    _sdk.reset();
    BaseManager::OnDestroy();
}

const std::string& AdsManager::Key(AdFormat format) const { return _keys[static_cast<int>(format)]; }

void AdsManager::StartSdk() {
    const ZVConfig* config = Config();
    _sdk = sdk::AdMediationSdk::Create(*scene());
    // Only the test network takes these settings; for another implementation the cast gives null
    // and the step is skipped.
    if (auto* test = dynamic_cast<sdk::TestAdNetwork*>(_sdk.get()); test && config)
        test->Configure(config->testAdNetwork);
    // Added before Initialize, so an answer given within that call is heard too.
    _sdk->initialised.AddListener([this](const sdk::SdkConfiguration& c) { OnSdkInitialised(c); });
    // The key is a secret held by the machine: name the setting when it is missing, never a value.
    std::string setting = config ? config->adsSdkKeySetting : std::string("ADS_SDK_KEY");
    std::string key = engine::Secrets::Get(setting);
    if (key.empty()) ZVConfig::LogWarning("[Ads] no SDK key: set " + setting + " in the machine configuration");
    _sdk->SetSdkKey(key);
    _sdk->SetUserId(config ? config->deviceKey() : std::string());
    _sdk->SetVerboseLogging(config && config->LogEnabled(ZVLogCategories::AdsMediation));
    _sdk->Initialize();
}

// Everything that needs an answer from the SDK starts here. The configuration is stored before
// other services run, so they can already read it through sdkConfiguration().
void AdsManager::OnSdkInitialised(const sdk::SdkConfiguration& configuration) {
    _sdkConfiguration = configuration;
    if (ZVManager* hub = zvManager(); hub && hub->mmpManager) hub->mmpManager->Init();
    if (configuration.consentDialogState == sdk::ConsentDialogState::Applies) _hasDataPrivacy = true;
    InitConsentAndAds();
}

// Consent goes first so that the flags are set before the first ad is loaded. InitAds adds
// listeners, so running it twice would handle each event twice; to refresh the consent alone, call
// InitConsent, as DisplayGDPR does.
void AdsManager::InitConsentAndAds() {
    InitConsent();
    InitAds();
}

void AdsManager::InitConsent() {
    if (!_sdk) return;
    const ZVDataManager* data = Data();
    // With no data manager to ask, consent is passed on as not given.
    _sdk->SetHasUserConsent(data ? data->GetGdprAds() : false);
    _sdk->SetIsAgeRestrictedUser(false);
}

void AdsManager::InitAds() {
    // Amounts pooled in earlier runs are read before any placement can report revenue; read later,
    // they would overwrite what had been pooled meanwhile.
    if (const ZVDataManager* data = Data()) _tooSmallRevenuesEB = data->GetEmberRevenue();
    InitBanner();
    InitInterstitial();
    InitRewarded();
}

void AdsManager::InitBanner() {
    const std::string& key = Key(AdFormat::Banner);
    if (key.empty() || !_sdk) return;
    // Must be set before the HideBanner call at the end, which refuses to act while the banner is
    // not enabled.
    _isEnableBanner = true;
    _sdk->CreateBanner(key, sdk::BannerPosition::BottomCenter);
    _sdk->SetBannerPlacement(key, BANNER_PLACEMENT);
    sdk::AdEvents& ev = _sdk->events(AdFormat::Banner);
    ev.clicked.AddListener([this](const std::string& unit, const sdk::AdInfo&) {
        Journal(AdFormat::Banner, "clicked", unit);
        CountClick(AdPlacement::Banner);
        onAdClick.Invoke(AdPlacement::Banner);
    });
    // The banner has no displayed listener: each load counts as one display, so a refreshed banner
    // counts again.
    ev.loaded.AddListener([this](const std::string& unit, const sdk::AdInfo&) {
        Journal(AdFormat::Banner, "loaded", unit);
        CountShow(AdPlacement::Banner);
        onAdShow.Invoke(AdPlacement::Banner);
    });
    // Only journalled; unlike the full-screen formats, no retry is scheduled from here.
    ev.loadFailed.AddListener([this](const std::string& unit, const sdk::AdError& e) {
        Journal(AdFormat::Banner, "loadFailed", unit, -1, -1, e.message);
    });
    // The record first, the "ad_impression" reporter after it, as for the other placements.
    ev.revenuePaid.AddListener(
        [this](const std::string&, const sdk::AdInfo& info) { OnRevenuePaid(AdFormat::Banner, info); });
    // Left to the end so that the listeners are in place before the banner is asked to appear.
    if (const ZVConfig* config = Config(); config && config->BannerDisplayOnInit) HideBanner(false);
}

void AdsManager::InitInterstitial() {
    if (Key(AdFormat::Interstitial).empty() || !_sdk) return;
    _isEnableInterstitial = true;
    // The wait also runs at the start, so an unforced interstitial is refused until one full
    // interval has passed after this point.
    RestartCoolDown();
    // Listeners come before the load, so an immediate answer still reaches the journal and the
    // retry.
    Subscribe(AdFormat::Interstitial);
    Load(AdFormat::Interstitial);
}

void AdsManager::InitRewarded() {
    if (Key(AdFormat::Rewarded).empty() || !_sdk) return;
    _isEnableRewarded = true;
    Subscribe(AdFormat::Rewarded);
    Load(AdFormat::Rewarded);
}

// Wires up a full-screen format; the banner has its own shorter set. In each handler the journal
// entry comes before the effects, so the journal shows "hidden" ahead of the "load" it triggers.
void AdsManager::Subscribe(AdFormat format) {
    sdk::AdEvents& ev = _sdk->events(format);
    ev.loaded.AddListener(
        [this, format](const std::string& unit, const sdk::AdInfo&) { Journal(format, "loaded", unit); });
    ev.loadFailed.AddListener([this, format](const std::string& unit, const sdk::AdError& e) {
        Journal(format, "loadFailed", unit, -1, -1, e.message);
        // The retry goes through Load and ends in these same listeners, so attempts repeat until
        // one succeeds.
        InvokeAfter(kLoadRetryDelay, [this, format] { Load(format); });
    });
    ev.displayFailed.AddListener([this, format](const std::string& unit, const sdk::AdError& e, const sdk::AdInfo&) {
        Journal(format, "displayFailed", unit, -1, -1, e.message);
        OnDisplayFailed(format);
    });
    ev.displayed.AddListener([this, format](const std::string& unit, const sdk::AdInfo&) {
        Journal(format, "displayed", unit);
        OnDisplayed(format);
    });
    ev.hidden.AddListener([this, format](const std::string& unit, const sdk::AdInfo&) {
        Journal(format, "hidden", unit);
        OnHidden(format);
    });
    ev.clicked.AddListener([this, format](const std::string& unit, const sdk::AdInfo&) {
        Journal(format, "clicked", unit);
        CountClick(PlacementOf(format));
        onAdClick.Invoke(PlacementOf(format));
    });
    ev.revenuePaid.AddListener(
        [this, format](const std::string&, const sdk::AdInfo& info) { OnRevenuePaid(format, info); });
    if (format == AdFormat::Rewarded) {
        ev.rewardReceived.AddListener([this](const std::string& unit, const sdk::AdInfo&) {
            Journal(AdFormat::Rewarded, "rewardReceived", unit);
            // Only a flag: OnHidden hands it to the game's callback, so the reward has to be
            // reported before the ad closes to count as earned.
            _finishRewarded = true;
        });
    }
}

void AdsManager::Load(AdFormat format) {
    if (!_sdk) return;
    Journal(format, "load", Key(format));
    _sdk->Load(format, Key(format));
}

void AdsManager::OnDisplayed(AdFormat format) {
    if (format == AdFormat::Interstitial) interstitialVisible = true;
    else rewardedVisible = true;
    // Time stops before the listeners run, so they already see a time scale of 0.
    TimeScaleOff();
    CountShow(PlacementOf(format));
    onAdShow.Invoke(PlacementOf(format));
    // These totals belong to the data manager and are separate from the session counters raised by
    // CountShow.
    if (ZVDataManager* data = Data()) {
        if (format == AdFormat::Interstitial) data->IncrementInterstitialsNb();
        else data->IncrementRewardedsNb();
    }
}

// Restores the game before calling it back: visibility, time and music come first, so the action
// runs in a normal game. The next ad starts loading early, without waiting for the action.
void AdsManager::OnHidden(AdFormat format) {
    if (format == AdFormat::Interstitial) {
        interstitialVisible = false;
        TimeScaleOn();
        Load(format);
        ResumeMusic();
        ShowCover(false);
        // Taken before the call: a repeated "hidden" finds nothing left to run.
        if (auto action = std::exchange(aInterstitial, nullptr)) action();
        // Restarted after the action, so a delayInterstitialOverride set inside it already applies
        // to this wait.
        RestartCoolDown();
        return;
    }
    rewardedVisible = false;
    TimeScaleOn();
    Load(format);
    ResumeMusic();
    if (auto action = std::exchange(aRewarded, nullptr)) action(_finishRewarded);
    const ZVConfig* config = Config();
    // A closed interstitial always restarts the interstitial wait; a rewarded ad does so only when
    // the configuration or the True override asks for it.
    bool reset =
        (config && config->rewardedResetDelay) || rewardedResetDelayOverride == RewardedResetDelayOverride::True;
    if (reset) RestartCoolDown();
}

// Loads again at once and leaves the interstitial wait as it was, since no ad was seen. If
// "displayed" never came, time was not frozen and TimeScaleOn does nothing.
void AdsManager::OnDisplayFailed(AdFormat format) {
    Load(format);
    // The ad never came: undo the request and hand control back, as when no ad is shown.
    if (format == AdFormat::Interstitial) interstitialVisible = false;
    else rewardedVisible = false;
    TimeScaleOn();
    ResumeMusic();
    if (format == AdFormat::Interstitial) {
        ShowCover(false);
        if (auto action = std::exchange(aInterstitial, nullptr)) action();
    } else if (auto action = std::exchange(aRewarded, nullptr)) {
        action(false);
    }
}

void AdsManager::OnRevenuePaid(AdFormat format, const sdk::AdInfo& info) {
    Journal(format, "revenuePaid", info.adUnitIdentifier, info.revenue);
    AdData record;
    // The session record keeps a float; ReportImpression works from the original double, so pooled
    // sums don't pick up this rounding.
    record.revenue = static_cast<float>(info.revenue);
    record.country_code = _sdk ? _sdk->GetSdkConfiguration().countryCode : std::string();
    record.network_name = info.networkName;
    record.ad_unit_id = info.adUnitIdentifier;
    record.network_placement = info.networkPlacement;
    record.placement = info.placement;
    record.creative_id = info.creativeIdentifier;
    Record(PlacementOf(format), record);
    onAdRecord.Invoke(PlacementOf(format), record);
    ReportImpression(info);
}

// Pools tiny revenues per format, network and country until they reach MIN_REPORTED_REVENUE. With
// the limit at 0.0001, 0.00006 is stored, a further 0.00003 makes 0.00009 and still waits, and a
// further 0.00002 makes 0.00011, which is sent as one event. An amount of 0.0002 with nothing
// pooled is sent directly.
void AdsManager::ReportImpression(const sdk::AdInfo& info) {
    double value = info.revenue;
    std::string key = info.adFormat + info.networkName + (_sdk ? _sdk->GetSdkConfiguration().countryCode : "");
    ZVDataManager* data = Data();
    // Without a data manager the pool lives in memory only, for this run.
    auto persist = [&] {
        if (data) data->SetEmberRevenue(_tooSmallRevenuesEB);
    };
    if (auto it = _tooSmallRevenuesEB.find(key); it != _tooSmallRevenuesEB.end()) {
        value += it->second;
        if (value >= MIN_REPORTED_REVENUE) {
            // The pooled part is already in value; leaving the entry would add it to the next
            // event as well.
            _tooSmallRevenuesEB.erase(it);
        } else {
            it->second = value;
            persist();
            return;
        }
    } else if (value < MIN_REPORTED_REVENUE) {
        _tooSmallRevenuesEB[key] = value;
        persist();
        return;
    }
    // The fields describe the latest impression, while value may include earlier ones pooled under
    // the same key, perhaps from other ad units.
    nlohmann::ordered_json params;
    params["ad_platform"] = AD_PLATFORM;
    params["ad_source"] = info.networkName;
    params["ad_unit_name"] = info.adUnitIdentifier;
    params["ad_format"] = info.adFormat;
    params["value"] = value;
    params["currency"] = "USD";
    sdk::AnalyticsSdk::Get().LogEvent("ad_impression", params);
    // Saves the pool without the entry just used; otherwise the next start would load that amount
    // and report it again.
    persist();
}

void AdsManager::OnUpdate() {
    if (engine::Image* loader = iLoader.get(); loader && loader->gameObject()->activeInHierarchy()) {
        engine::Transform& t = loader->transform();
        t.SetLocalRotation(t.localRotation() * engine::Quat::FromZ(kLoaderDegreesPerSecond * scene()->time.deltaTime));
    }
    // Unscaled time, so the wait also runs down while the game is slowed or frozen. The last step
    // may pass zero, for example 0.01 less 0.016 gives -0.006, which is why IsInterstitial tests
    // for <= 0.
    if (_delayInterstitial > 0) _delayInterstitial -= scene()->time.unscaledDeltaTime;
}

bool AdsManager::IsAdsShow() const {
    const ZVDataManager* data = Data();
    return data ? data->GetAdsShow() : true;
}

bool AdsManager::RatingPromptShown() const {
    ZVManager* hub = zvManager();
    return hub && hub->rateManager && hub->rateManager->IsShow();
}

// All conditions must hold, and force lifts only the waiting time. An ad blocked by the rating
// prompt, a running level or a missing load stays blocked when forced.
bool AdsManager::IsInterstitial(bool force) const {
    // Raised only when ShowInterstitial turns a request down, so the first request of a run shows
    // no ad, even when forced.
    if (!_canDisplayInterstitial) return false;
    if (!IsAdsShow()) return false;
    if (!_isEnableInterstitial) return false;
    if (!(_delayInterstitial <= 0 || force)) return false;
    if (RatingPromptShown()) return false;
    // The player's rules: no interstitial inside a level, none before a first level was played.
    if (isPlaying && isPlaying()) return false;
    // A missing data manager refuses here, although IsAdsShow answers true in that case.
    if (const ZVDataManager* data = Data(); !data || data->GetLevelPlayed() <= 0) return false;
    return _sdk && _sdk->IsReady(AdFormat::Interstitial, Key(AdFormat::Interstitial));
}

// Asks neither IsAdsShow nor the interstitial wait, so rewarded ads stay available when the other
// ads are switched off.
bool AdsManager::IsRewardBasedVideo() const {
    return _isEnableRewarded && _sdk && _sdk->IsReady(AdFormat::Rewarded, Key(AdFormat::Rewarded));
}

float AdsManager::GetInterstitialDelay() const {
    // A negative override means none is set; 0 is a real value and removes the wait.
    if (delayInterstitialOverride >= 0) return delayInterstitialOverride;
    const ZVConfig* config = Config();
    return config ? config->InterstitialInterval : 20.0f;
}

bool AdsManager::placementEnabled(AdPlacement p) const {
    switch (p) {
        case AdPlacement::Interstitial: return _isEnableInterstitial;
        case AdPlacement::Rewarded: return _isEnableRewarded;
        case AdPlacement::Banner: return _isEnableBanner;
    }
    return false;
}

bool AdsManager::ShowInterstitial(std::function<void()> action, float delai, bool force) {
    if (!IsInterstitial(force)) {
        _canDisplayInterstitial = true;
        Journal(AdFormat::Interstitial, "request", "", -1, 0);
        if (action) action();
        return false;
    }
    Journal(AdFormat::Interstitial, "request", "", -1, 1);
    // A negative delai shows the ad at once without the cover, 0 shows it at once over the cover,
    // and 1.5 puts the cover up and asks for the ad after 1.5. OnHidden or OnDisplayFailed takes
    // the cover down.
    ShowCover(delai >= 0);
    PauseMusic();
    // Stored before the show request, since the SDK may report a failure within that call.
    aInterstitial = std::move(action);
    auto show = [this] {
        // Checked again because a delayed show may run when the SDK is already gone.
        if (!_sdk) return;
        Journal(AdFormat::Interstitial, "show", Key(AdFormat::Interstitial));
        _sdk->Show(AdFormat::Interstitial, Key(AdFormat::Interstitial));
    };
    if (delai > 0) InvokeAfter(delai, show);
    else show();
    return true;
}

bool AdsManager::ShowRewarded(std::function<void(bool)> action) {
    aRewarded = std::move(action);
    if (IsRewardBasedVideo()) {
        Journal(AdFormat::Rewarded, "request", "", -1, 1);
        PauseMusic();
        // Cleared for each showing, so a reward earned in an earlier ad can't be paid out for this
        // one.
        _finishRewarded = false;
        Journal(AdFormat::Rewarded, "show", Key(AdFormat::Rewarded));
        _sdk->Show(AdFormat::Rewarded, Key(AdFormat::Rewarded));
        return true;
    }
    Journal(AdFormat::Rewarded, "request", "", -1, 0);
    // The member is emptied before the callback runs, so a callback that asks for another rewarded
    // ad can store its own without losing it.
    if (auto pending = std::exchange(aRewarded, nullptr)) pending(false);
    return false;
}

// Obeys the request only while ads are on for the player; otherwise the banner is hidden whatever
// was asked.
void AdsManager::HideBanner(bool hide) {
    if (!_isEnableBanner) {
        ZVConfig::LogWarning("[Ads] not init");
        return;
    }
    const std::string& key = Key(AdFormat::Banner);
    if (IsAdsShow()) {
        _bannerHide = hide;
        Journal(AdFormat::Banner, hide ? "hideBanner" : "showBanner", key);
        if (hide) _sdk->HideBanner(key);
        else _sdk->ShowBanner(key);
        SetShown(iBanner, !hide);
        return;
    }
    // _bannerHide is left alone here: it keeps the last request made while ads were on.
    Journal(AdFormat::Banner, "hideBanner", key);
    _sdk->HideBanner(key);
    SetShown(iBanner, false);
}

std::string AdsManager::DataPrivacyUrl() const {
    const ZVConfig* config = Config();
    return config ? config->DATA_PRIVACY_URL : std::string();
}

void AdsManager::DisplayGDPR() {
    ZVManager* hub = zvManager();
    GdprManager* dialog = hub ? hub->gdprManager.get() : nullptr;
    // Before the mediation SDK has answered (none started without ad-unit keys) nobody has said
    // that no dialog applies: the kit's own dialog is offered then too.
    bool dialogApplies = _hasDataPrivacy || !_sdk || !_sdk->IsInitialized();
    if (!dialogApplies || !dialog) {
        // No dialog applies (or none is installed): the privacy policy page instead.
        std::string url = DataPrivacyUrl();
        if (url.empty()) ZVConfig::LogWarning("[Ads] no privacy page: set DATA_PRIVACY_URL in the configuration");
        else engine::AppInfo::OpenURL(url);
        return;
    }
    // Remembered now, because HideBanner(true) may change _bannerHide and the closing callback
    // must bring back only a banner that was up.
    bool bannerWasShown = !_bannerHide && _isEnableBanner;
    if (bannerWasShown) HideBanner(true);
    // The dialog may close after this manager is gone; the reference then gives null and the
    // callback stops.
    engine::Ref<AdsManager> self(this);
    dialog->Show([self, bannerWasShown] {
        AdsManager* ads = self.get();
        if (!ads) return;
        // The new choice reaches the SDK before the banner returns.
        ads->InitConsent();
        if (bannerWasShown) ads->HideBanner(false);
    });
}

void AdsManager::TimeScaleOff() {
    engine::Time& time = scene()->time;
    // Saved only by the first freeze: a second "displayed" must not save the frozen 0.
    if (!_timeFrozen) {
        _onDisplayTimeScale = time.timeScale;
        _timeFrozen = true;
    }
    time.timeScale = 0;
}

void AdsManager::TimeScaleOn() {
    // Callers come here without a freeze too, as OnDestroy may; restoring then would write the
    // initial saved scale of 0 and stop the game.
    if (!_timeFrozen) return;
    _timeFrozen = false;
    if (engine::Scene* s = scene()) s->time.timeScale = _onDisplayTimeScale;
}

void AdsManager::PauseMusic() {
    // Paired with ResumeMusic: only music this service paused is resumed, and the sound service
    // resumes it only while the player's music switch is on.
    SoundManager* sound = zvManager() ? zvManager()->soundManager.get() : nullptr;
    engine::AudioSource* channel = sound ? sound->musicChannel() : nullptr;
    if (_musicPaused || !channel || !channel->isPlaying()) return;
    sound->PauseMusic();
    _musicPaused = true;
}

void AdsManager::ResumeMusic() {
    if (!_musicPaused) return;
    _musicPaused = false;
    if (SoundManager* sound = zvManager() ? zvManager()->soundManager.get() : nullptr) sound->UnPauseMusic();
}

void AdsManager::ShowCover(bool show) { SetShown(iInterstitial, show); }

// Revenue and shown keep -1 where they don't apply, so listeners can tell "not given" from a real
// 0, such as a refused request.
void AdsManager::Journal(AdFormat format, const std::string& what, const std::string& adUnit, double revenue, int shown,
                         const std::string& error) {
    AdEventRecord record;
    record.placement = PlacementName(format);
    record.what = what;
    record.adUnit = adUnit;
    record.revenue = revenue;
    record.shown = shown;
    record.error = error;
    onAdEvent.Invoke(record);
}

}  // namespace zorvan::kitbag
