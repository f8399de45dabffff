#include "screens/interstitial_request.h"

#include "base/zv_behaviour.h"
#include "services/ads_manager.h"
#include "services/zv_manager.h"

namespace game {

void RequestInterstitial(std::function<void()> action) {
    zorvan::kitbag::ZVManager* hub = ZVBehaviour::ZVMANAGER.get();
    zorvan::kitbag::AdsManager* ads = hub ? hub->adsManager.get() : nullptr;
    if (ads) {
        ads->ShowInterstitial(std::move(action), -1, false);
        return;
    }
    // A hub without its advertising service: go on at once, as when no interstitial is shown.
    if (action) action();
}

}  // namespace game
