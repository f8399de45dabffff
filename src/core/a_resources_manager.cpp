/*
 * Ties an enabled resource manager to its scene's UnusedAssetRelease system, adding that system
 * when the scene has none, and gives the manager a log line that the hub's configuration switches
 * on or off.
 */
#include "core/a_resources_manager.h"

#include "core/unused_asset_release.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "services/zv_config.h"
#include "services/zv_manager.h"

namespace game {

void AResourcesManager::OnEnable() {
    ZVBehaviour::OnEnable();
    auto* release = scene()->GetSystem<UnusedAssetRelease>();
    if (!release) release = scene()->AddSystem(std::make_unique<UnusedAssetRelease>());
    release->Register(this);
}

void AResourcesManager::DebugLog(const std::string& message) const {
    zorvan::kitbag::ZVManager* hub = zorvan::kitbag::ZVManager::instance.get();
    // With no hub, or a hub without configuration, the message is dropped.
    if (!hub || !hub->zvConfig || !hub->zvConfig->LogEnabled(zorvan::kitbag::ZVLogCategories::ResourceLoading)) return;
    engine::Log::Info("[Kitbag - Ressource Loader] " + message);
}

}  // namespace game
