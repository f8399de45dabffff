#include "screens/interstitial_request.h"

#include "base/zv_behaviour.h"
#include "flow/game.h"
#include "services/ads_manager.h"
#include "services/zv_manager.h"

namespace game {

void RequestInterstitial(std::function<void()> action) {
    zorvan::kitbag::ZVManager* hub = ZVBehaviour::ZVMANAGER.get();
    zorvan::kitbag::AdsManager* ads = hub ? hub->adsManager.get() : nullptr;
    if (ads) {
        // The kit cannot see the game's state: it asks through this whether a level is on.
        if (!ads->isPlaying)
            ads->isPlaying = [] {
                Game* g = ZVBehaviour::GAME.get();
                return g && g->state() == Game::States::Playing;
            };
        ads->ShowInterstitial(std::move(action), -1, false);
        return;
    }
    // A hub without its advertising service: go on at once, as when no interstitial is shown.
    if (action) action();
}

}  // namespace game
