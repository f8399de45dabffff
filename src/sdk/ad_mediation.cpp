/*
 * Decides which advertising implementation Create returns: the installed factory's, or a
 * TestAdNetwork when none is set.
 */
#include "sdk/ad_mediation.h"

#include "sdk/test_ad_network.h"

namespace sdk {
namespace {
// A function-local static is built on first use, so SetFactory works even during another file's
// static initialisation.
AdMediationSdk::Factory& InstalledFactory() {
    static AdMediationSdk::Factory factory;
    return factory;
}
}  // namespace

const char* AdFormatLabel(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "INTER";
        case AdFormat::Rewarded: return "REWARDED";
        case AdFormat::Banner: return "BANNER";
    }
    return "";
}

std::unique_ptr<AdMediationSdk> AdMediationSdk::Create(engine::Scene& scene) {
    if (InstalledFactory()) return InstalledFactory()(scene);
    return std::make_unique<TestAdNetwork>(scene);
}

void AdMediationSdk::SetFactory(Factory factory) { InstalledFactory() = std::move(factory); }

}  // namespace sdk
