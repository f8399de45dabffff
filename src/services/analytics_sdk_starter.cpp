/*
 * Asks the analytics SDK at start whether its dependencies are available; the callback switches
 * collection on if they are, and otherwise logs a warning and leaves collection alone.
 */
#include "services/analytics_sdk_starter.h"

#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "sdk/analytics_sdk.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(AnalyticsSdkStarter, "AnalyticsSdkStarter", engine::priority::kService);

void AnalyticsSdkStarter::OnStart() {
    sdk::AnalyticsSdk::Get().CheckDependencies([](bool available) {
        if (available) sdk::AnalyticsSdk::Get().SetCollectionEnabled(true);
        else engine::Log::Warning("analytics SDK: its dependencies are missing; collection stays off");
    });
}

}  // namespace zorvan::kitbag
