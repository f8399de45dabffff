#pragma once
// The interstitial opportunity every screen button offers before it moves the game on.
#include <functional>

namespace game {

// Offers the advertising manager an interstitial (delay -1, not forced) and runs `action` when it
// hands control back: at once, within the call, when no interstitial is shown.
void RequestInterstitial(std::function<void()> action);

}  // namespace game
