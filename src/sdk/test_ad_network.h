#pragma once
// The test ad network: the mediation SDK of a build that has no vendor SDK. It fills, fails and
// pays as its settings say (seeded, so a run repeats) and shows real ads drawn with the game's UI
// on a canvas above everything else ("AdOverlay"):
//   AdOverlay/Interstitial   full screen; a countdown, then bClose (usable after closeDelay <= 5 s)
//   AdOverlay/Rewarded       full screen; a progress bar that must run to its end for the reward;
//                            bClose closes at any time and forfeits a reward not yet earned
//   AdOverlay/Banner         a strip along the bottom, bannerHeight reference pixels high
// Each full-screen ad has bInstall (its call to action, reported as clicked); the banner is a
// button itself (AdOverlay/Banner/bBanner). Loading and showing never block: answers are queued
// and delivered from the frame loop, on unscaled time, so they arrive while game time is frozen.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/common/random.h"
#include "engine/scene/ref.h"
#include "sdk/ad_mediation.h"

namespace engine {
class Reflector;
class SceneObject;
class Button;
class Text;
class Image;
}  // namespace engine

namespace sdk {

struct TestAdNetworkSettings {
    float fillRate = 1;  // share of loads that find an ad, 0 to 1
    float loadLatency = 0.5f;  // seconds of real time a load takes
    int loadLatencyFrames = 0;  // when > 0, a load takes this many frames instead
    bool loadFailure = false;  // every load fails with a network error
    bool displayFailure = false;  // every show fails
    double interstitialRevenue = 0.004;  // US dollars per impression
    double rewardedRevenue = 0.01;
    double bannerRevenue = 0.00004;
    std::string countryCode = "US";
    int consentDialogState = 2;  // ConsentDialogState reported at initialisation
    unsigned seed = 1;
    float closeDelay = 5;  // seconds before an interstitial can be closed (at most 5)
    float rewardedDuration = 15;  // seconds a rewarded ad runs before its reward
    float bannerRefresh = 30;  // seconds between two banner creatives while shown

    void Reflect(engine::Reflector& r);
};

class TestAdNetwork final : public AdMediationSdk {
public:
    static constexpr const char* kNetworkName = "TestNetwork";
    static constexpr float kBannerHeight = 170;  // reference pixels the game's layout keeps free

    explicit TestAdNetwork(engine::Scene& scene, TestAdNetworkSettings settings = {});
    ~TestAdNetwork() override;

    void Configure(const TestAdNetworkSettings& settings);
    const TestAdNetworkSettings& settings() const { return _settings; }

    void SetSdkKey(const std::string& key) override { _keySet = !key.empty(); }
    void SetUserId(const std::string& userId) override { _userId = userId; }
    void SetVerboseLogging(bool verbose) override { _verbose = verbose; }
    void Initialize() override;
    bool IsInitialized() const override { return _initialised; }
    void SetHasUserConsent(bool consent) override { _consent = consent; }
    void SetIsAgeRestrictedUser(bool restricted) override { _ageRestricted = restricted; }

    void CreateBanner(const std::string& adUnit, BannerPosition position) override;
    void SetBannerPlacement(const std::string& adUnit, const std::string& placement) override;
    void ShowBanner(const std::string& adUnit) override;
    void HideBanner(const std::string& adUnit) override;

    void Load(AdFormat format, const std::string& adUnit) override;
    bool IsReady(AdFormat format, const std::string& adUnit) const override;
    void Show(AdFormat format, const std::string& adUnit) override;
    SdkConfiguration GetSdkConfiguration() const override { return _configuration; }
    // The network's own debug panel: every ad unit with its format and state, and a close button.
    void ShowDebugger() override;
    bool debuggerShown() const;

    // Delivers what is due: load answers, countdowns, queued events. Called once per frame by the
    // network's own component on the overlay, with the frame's unscaled time.
    void Advance(float unscaledDelta);

    bool consent() const { return _consent; }
    bool ageRestricted() const { return _ageRestricted; }
    bool keySet() const { return _keySet; }
    bool bannerShown() const;
    // Loads started so far (each retry counts).
    int loadsStarted(AdFormat format) const { return _loadsStarted[static_cast<int>(format)]; }
    engine::SceneObject* overlay() const;

private:
    enum class UnitState { Idle, Loading, Ready, Showing };
    struct Unit {
        AdFormat format = AdFormat::Interstitial;
        UnitState state = UnitState::Idle;
        double loadDue = 0;  // unscaled time the load answers
        int64_t loadDueFrame = 0;
        AdInfo info;  // the loaded ad
        std::string placement;  // banner placement name
        bool bannerShown = false;
        double bannerNext = 0;  // time of the next banner creative
    };
    struct Showing {
        std::string adUnit;
        AdFormat format = AdFormat::Interstitial;
        double elapsed = 0;
        bool rewarded = false;
    };

    void StartLoad(Unit& unit);
    void FinishLoad(const std::string& adUnit, Unit& unit);
    AdInfo MakeInfo(AdFormat format, const std::string& adUnit, const std::string& placement);
    void Post(std::function<void()> event) { _queue.push_back(std::move(event)); }
    void Close();
    void Click();
    void UpdateShowing();
    void BuildOverlay(engine::Scene& scene);
    void Dress(engine::SceneObject* view, const AdInfo& info);
    // The banner strip is on screen while a shown banner has a creative to show.
    void RefreshBannerView();

    engine::Scene& _scene;
    TestAdNetworkSettings _settings;
    engine::Random _random;
    SdkConfiguration _configuration;
    bool _initialised = false, _initialising = false;
    bool _keySet = false, _verbose = false, _consent = false, _ageRestricted = false;
    std::string _userId;
    std::map<std::string, Unit> _units;
    std::deque<std::function<void()>> _queue;
    std::optional<Showing> _showing;
    int _loadsStarted[3] = {0, 0, 0};
    int _creativeCounter = 0;
    double _now = 0;
    int64_t _frames = 0;

    // The overlay and its widgets (dead once the scene is gone).
    engine::Ref<engine::SceneObject> _overlay, _interstitial, _rewarded, _banner;
    engine::Ref<engine::Button> _interstitialClose, _rewardedClose;
    engine::Ref<engine::Text> _countdown, _rewardText;
    engine::Ref<engine::Image> _progressFill;
    engine::Ref<engine::SceneObject> _countdownBadge, _rewardEarned;
    engine::Ref<engine::SceneObject> _debugger;
};

}  // namespace sdk
