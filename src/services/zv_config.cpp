/*
 * Binds the configuration's fields to names for the reflection system, and supplies its warning
 * log and the device identifier. Reflect names the fields one by one, so a new field has to be
 * added there as well to be reflected.
 */
#include "services/zv_config.h"

#include "engine/common/log.h"
#include "engine/platform/device_info.h"
#include "engine/reflection/type_registry.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_ASSET(ZVConfig, "ZVConfig");

void ZVConfig::Reflect(engine::Reflector& r) {
    // The strings are the names the reflector sees; changing one can cut the field off from values
    // authored under the old name.
    r("gameZvId", gameZvId);
    r("Vibration", Vibration);
    r("SoundEffect", SoundEffect);
    r("SoundMusic", SoundMusic);
    r("ABVersion", ABVersion);
    r("ABForcedSample", ABForcedSample);
    r("ABSamples", ABSamples);
    r("ABDebugLog", ABDebugLog);
    r("RateBoxShow", RateBoxShow);
    r("BannerDisplayOnInit", BannerDisplayOnInit);
    r("InterstitialInterval", InterstitialInterval);
    r("rewardedResetDelay", rewardedResetDelay);
    // A bit mask of ZVLogCategories: 3 switches on resource loading (1) and requests (2).
    r("activeLogs", activeLogs);
    r("appleId", appleId);
    r("socialAppId", socialAppId);
    r("storePage", storePage);
    r("DATA_PRIVACY_URL", DATA_PRIVACY_URL);
    r("AndroidInterstitial", AndroidInterstitial);
    r("AndroidRewarded", AndroidRewarded);
    r("AndroidBanner", AndroidBanner);
    r("IosInterstitial", IosInterstitial);
    r("IosRewarded", IosRewarded);
    r("IosBanner", IosBanner);
    r("MmpAdjust", MmpAdjust);
    r("MmpTenjin", MmpTenjin);
    r("adjustAppToken", adjustAppToken);
    r("tenjinApiKeySetting", tenjinApiKeySetting);
    r("androidId", androidId);
    r("adsSdkKeySetting", adsSdkKeySetting);
    r("testAdNetwork", testAdNetwork);
}

// Static, so a warning can be written even when no configuration is loaded.
void ZVConfig::LogWarning(const std::string& message) { engine::Log::Warning("[Kitbag][CONFIG]" + message); }

}  // namespace zorvan::kitbag

namespace zorvan::kitbag {

std::string ZVConfig::deviceKey() const { return engine::DeviceInfo::DeviceIdentifier(); }

}  // namespace zorvan::kitbag
