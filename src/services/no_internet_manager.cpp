/*
 * Hides its notice at creation and afterwards changes it only when CheckInternet is called,
 * testing the network first and the ads setting second; nothing here polls.
 */
#include "services/no_internet_manager.h"

#include "engine/platform/network_reachability.h"
#include "engine/reflection/type_registry.h"
#include "services/zv_data_manager.h"
#include "services/zv_manager.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(NoInternetManager, "NoInternetManager", engine::priority::kService);

void NoInternetManager::Reflect(engine::Reflector& r) {
    BaseManager::Reflect(r);
    r("canvas", canvas);
}

void NoInternetManager::OnCreate() {
    if (ZVManager* hub = zvManager()) hub->noInternetManager = this;
    if (canvas) canvas->SetActive(false);
}

void NoInternetManager::CheckInternet() {
    if (!canvas) return;
    if (engine::Network::Reachability() != engine::NetworkReachability::NotReachable) {
        canvas->SetActive(false);
        return;
    }
    ZVManager* hub = zvManager();
    // Without a hub or data manager the ads setting counts as on, so an offline device still shows
    // the notice.
    bool adsOn = hub && hub->dataManager ? hub->dataManager->GetAdsShow() : true;
    canvas->SetActive(adsOn);
}

}  // namespace zorvan::kitbag
