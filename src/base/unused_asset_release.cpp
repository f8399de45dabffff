#include "base/unused_asset_release.h"

#include <algorithm>

#include "base/a_resources_manager.h"
#include "engine/resources/resources.h"

namespace game {

void UnusedAssetRelease::Register(AResourcesManager* manager) {
    if (std::find(_managers.begin(), _managers.end(), manager) == _managers.end()) _managers.emplace_back(manager);
}

void UnusedAssetRelease::EndFrame() {
    std::erase_if(_managers, [](const engine::Ref<AResourcesManager>& m) { return !m; });
    bool requested = false;
    for (auto& manager : _managers) {
        // Like any per-frame work, a manager on a hidden object or disabled waits until it runs again.
        if (!manager->_needUnload || !manager->isActiveAndEnabled()) continue;
        manager->_needUnload = false;
        requested = true;
    }
    if (!requested) return;
    engine::Resources::UnloadUnusedAssets();
    ++_releaseCount;
}

}  // namespace game
