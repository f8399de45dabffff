#include "screens/interstitial_request.h"

namespace game {

void RequestInterstitial(std::function<void()> action) {
    // Advertising hook: becomes ZVMANAGER.adsManager.ShowInterstitial(action, -1, false).
    if (action) action();
}

}  // namespace game
