#pragma once
// The kit's authored configuration. Secrets (SDK and API keys) are not in it: they come from the
// player's machine configuration (engine/secrets.h) and are never logged.
#include <string>
#include <vector>

#include "engine/resources/asset.h"
#include "sdk/test_ad_network.h"

namespace zorvan::kitbag {

// Log categories the configuration may switch on (cleared outside test builds).
enum ZVLogCategories : int { None = 0, ResourceLoading = 1, Requests = 2, AdsMediation = 4 };

class ZVConfig : public engine::Asset {
public:
    ENGINE_ASSET_TYPE("ZVConfig");
    static constexpr const char* VERSION = "1.40.0";

    std::string gameZvId;
    bool Vibration = false;
    bool SoundEffect = false;
    bool SoundMusic = false;
    int ABVersion = 1;
    std::string ABForcedSample;
    std::vector<std::string> ABSamples;
    bool ABDebugLog = true;
    bool RateBoxShow = false;
    bool BannerDisplayOnInit = true;
    float InterstitialInterval = 20;
    bool rewardedResetDelay = false;
    int activeLogs = ZVLogCategories::None;
    std::string appleId;
    // The game's application identifier for the social-network SDK (empty: the SDK stays off).
    std::string socialAppId;
    // Where the rating prompt's rate button leads; the package name goes after it.
    std::string storePage = "https://zorvan.example/games/";
    // The maker's privacy policy, opened when no consent dialog applies.
    std::string DATA_PRIVACY_URL = "https://zorvan.example/privacy";
    std::string AndroidInterstitial, AndroidRewarded, AndroidBanner;
    std::string IosInterstitial, IosRewarded, IosBanner;
    // Attribution services: the first needs its app token, the second its API key (a secret).
    bool MmpAdjust = false;
    bool MmpTenjin = false;
    std::string adjustAppToken;
    // Name of the machine setting that holds the second service's API key.
    std::string tenjinApiKeySetting = "TENJIN_API_KEY";
    std::string androidId = "com.zorvan.slopeshift";
    // Name of the machine setting that holds the ad mediation SDK key (a secret).
    std::string adsSdkKeySetting = "ADS_SDK_KEY";
    // How the test ad network behaves in a build without a vendor mediation SDK.
    sdk::TestAdNetworkSettings testAdNetwork;

    void Reflect(engine::Reflector& r) override;

    bool LogEnabled(ZVLogCategories category) const { return (activeLogs & category) != 0; }
    // "[Kitbag][CONFIG]" followed directly by the message, whatever activeLogs holds.
    static void LogWarning(const std::string& message);
    // The platform's unique identifier of this device.
    std::string deviceKey() const;
    std::string GetAndroidId() const { return androidId; }
};

}  // namespace zorvan::kitbag
