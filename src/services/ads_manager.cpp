#include "services/ads_manager.h"

#include "engine/platform/app_info.h"
#include "engine/reflection/type_registry.h"
#include "services/gdpr_manager.h"
#include "services/zv_config.h"
#include "services/zv_data_manager.h"
#include "services/zv_manager.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(AdsManager, "AdsManager", engine::priority::kService);

void AdsManager::OnCreate() {
    ZVManager* hub = zvManager();
    if (hub) hub->adsManager = this;
    const ZVConfig* config = hub ? hub->zvConfig.get() : nullptr;
    bool anyKey = config && (!config->AndroidInterstitial.empty() || !config->AndroidRewarded.empty() ||
                             !config->AndroidBanner.empty());
    // Placements start only with the mediation SDK, which this build does not carry yet: with keys
    // configured the placements still stay uninitialised, and the log says why.
    if (!anyKey) ZVConfig::LogWarning("[Ads] not init");
    else ZVConfig::LogWarning("[Ads] no ad mediation SDK in this build: placements stay off");
}

bool AdsManager::IsInterstitial(bool /*force*/) const {
    // Pacing checks come with the mediation SDK; without it the interstitial placement is never
    // initialised, so no interstitial is ever ready.
    return false;
}

void AdsManager::DisplayGDPR() {
    ZVManager* hub = zvManager();
    if (!hub || !hub->gdprManager) {
        if (hub && hub->zvConfig) engine::AppInfo::OpenURL(hub->zvConfig->DATA_PRIVACY_URL);
        return;
    }
    hub->gdprManager->Show(nullptr);
}

bool AdsManager::ShowInterstitial(std::function<void()> action, float /*delai*/, bool force) {
    if (IsInterstitial(force)) return true;
    _canDisplayInterstitial = true;
    if (action) action();
    return false;
}

void AdsManager::ShowRewarded(std::function<void(bool)> onDone) {
    if (onDone) onDone(false);
}

}  // namespace zorvan::kitbag
