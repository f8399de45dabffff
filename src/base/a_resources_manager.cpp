/*
 * Enrols each manager, when enabled, with the scene's one UnusedAssetRelease, which later polls
 * its unload request.
 */
#include "base/a_resources_manager.h"

#include "base/hub_link.h"
#include "base/unused_asset_release.h"
#include "engine/common/log.h"
#include "engine/scene/scene.h"

namespace game {

void AResourcesManager::OnEnable() {
    ZVBehaviour::OnEnable();
    auto* release = scene()->GetSystem<UnusedAssetRelease>();
    // The first manager enabled in a scene creates the system; later ones share it, and enabling
    // again adds no second entry.
    if (!release) release = scene()->AddSystem(std::make_unique<UnusedAssetRelease>());
    release->Register(this);
}

void AResourcesManager::DebugLog(const std::string& message) const {
    if (!HubLink::resourceLoadingLogs()) return;
    engine::Log::Info("[Kitbag - Ressource Loader] " + message);
}

}  // namespace game
