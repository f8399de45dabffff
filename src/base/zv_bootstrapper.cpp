#include "base/zv_bootstrapper.h"

#include "engine/common/log.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"

namespace game {

engine::SceneObject* ZVBootstrapper::ExecuteZVManager(engine::Scene& scene) {
    auto prefab = engine::Resources::LoadPrefab("ZVManager");
    if (!prefab || !prefab->root) {
        engine::Log::Error("the services hub template \"ZVManager\" cannot be loaded");
        return nullptr;
    }
    // The hub keeps itself across scene loads from its own creation step.
    return scene.Instantiate(*prefab->root);
}

}  // namespace game
