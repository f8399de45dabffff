#pragma once
// The ad mediation SDK the kit's advertising service talks to. This build carries one
// implementation, the test ad network (test_ad_network.h), which draws its ads with the game's
// own UI; a phone build puts the vendor's SDK behind the same interface. Every event is delivered
// on the main thread, from the frame loop, never from inside the call that caused it.
#include <functional>
#include <memory>
#include <string>

#include "engine/common/event.h"

namespace engine {
class Scene;
}

namespace sdk {

enum class AdFormat { Interstitial = 0, Rewarded = 1, Banner = 2 };
// "INTER", "REWARDED", "BANNER": the format as the ad information names it.
const char* AdFormatLabel(AdFormat format);

// What the SDK tells about one ad.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;
    std::string networkName;
    std::string networkPlacement;
    std::string placement;
    std::string creativeIdentifier;
    double revenue = 0;  // US dollars
};

struct AdError {
    int code = 0;
    std::string message;
};

enum class ConsentDialogState { Unknown = 0, Applies = 1, DoesNotApply = 2 };

// The SDK's answer at initialisation.
struct SdkConfiguration {
    ConsentDialogState consentDialogState = ConsentDialogState::Unknown;
    std::string countryCode;  // two letters, upper case
};

enum class BannerPosition { BottomCenter = 0, TopCenter = 1 };

// The events of one ad format. Every event carries the ad-unit key it is about.
struct AdEvents {
    engine::Event<const std::string&, const AdInfo&> loaded;
    engine::Event<const std::string&, const AdError&> loadFailed;
    engine::Event<const std::string&, const AdInfo&> displayed;
    engine::Event<const std::string&, const AdError&, const AdInfo&> displayFailed;
    engine::Event<const std::string&, const AdInfo&> hidden;
    engine::Event<const std::string&, const AdInfo&> clicked;
    engine::Event<const std::string&, const AdInfo&> revenuePaid;
    // Rewarded ads only: the player earned the reward.
    engine::Event<const std::string&, const AdInfo&> rewardReceived;
};

class AdMediationSdk {
public:
    virtual ~AdMediationSdk() = default;

    engine::Event<const SdkConfiguration&> initialised;
    AdEvents& events(AdFormat format) { return _events[static_cast<int>(format)]; }

    // The key is a secret: used, never logged or recorded.
    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetVerboseLogging(bool verbose) = 0;
    // Answers through `initialised`.
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetHasUserConsent(bool consent) = 0;
    virtual void SetIsAgeRestrictedUser(bool restricted) = 0;

    virtual void CreateBanner(const std::string& adUnit, BannerPosition position) = 0;
    virtual void SetBannerPlacement(const std::string& adUnit, const std::string& placement) = 0;
    virtual void ShowBanner(const std::string& adUnit) = 0;
    virtual void HideBanner(const std::string& adUnit) = 0;

    // Interstitial and rewarded placements: loading answers with loaded or loadFailed; showing
    // with displayed then hidden, or displayFailed.
    virtual void Load(AdFormat format, const std::string& adUnit) = 0;
    virtual bool IsReady(AdFormat format, const std::string& adUnit) const = 0;
    virtual void Show(AdFormat format, const std::string& adUnit) = 0;

    // The configuration reported at initialisation (defaults before it).
    virtual SdkConfiguration GetSdkConfiguration() const = 0;
    // The SDK's own debugging screen (the settings panel's hidden shortcut).
    virtual void ShowDebugger() {}

    // Makes the SDK this build starts: the test ad network unless a factory was installed
    // (tests install scripted ones). The scene is where the test network draws its ads.
    using Factory = std::function<std::unique_ptr<AdMediationSdk>(engine::Scene&)>;
    static std::unique_ptr<AdMediationSdk> Create(engine::Scene& scene);
    static void SetFactory(Factory factory);

private:
    AdEvents _events[3];
};

}  // namespace sdk
