/*
 * Keeps one process-wide SDK object whose Init answers before returning, failing on an empty
 * identifier or a requested failure.
 */
#include "sdk/social_sdk.h"

namespace sdk {

SocialSdk& SocialSdk::Get() {
    static SocialSdk sdk;
    return sdk;
}

void SocialSdk::Init(const std::string& appId, std::function<void(bool)> done, std::function<void(bool)> onHideGame) {
    _onHideGame = std::move(onHideGame);
    const bool ok = !appId.empty() && !_failNext;
    _failNext = false;
    _initialized = ok;
    if (done) done(ok);
}

}  // namespace sdk
