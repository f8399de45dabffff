#pragma once
// Runs the releases of unused assets that the resource managers asked for, once per frame and
// after the end-of-frame destruction, so the objects destroyed in that frame no longer hold
// their assets.
#include <vector>

#include "engine/scene/ref.h"
#include "engine/scene/scene.h"
#include "engine/scene/system_order.h"

namespace game {

class AResourcesManager;

class UnusedAssetRelease : public engine::SceneSystem {
public:
    void Register(AResourcesManager* manager);
    void EndFrame() override;
    int order() const override { return engine::system_order::kAssetRelease; }
    // Releases run so far (one per frame that had requests).
    int releaseCount() const { return _releaseCount; }

private:
    std::vector<engine::Ref<AResourcesManager>> _managers;
    int _releaseCount = 0;
};

}  // namespace game
