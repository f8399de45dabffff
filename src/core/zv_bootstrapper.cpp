/*
 * Clones the "ZVManager" prefab into the scene it is given and marks the clone to survive scene
 * loads; a prefab that is absent or rootless gives an error and null.
 */
#include "core/zv_bootstrapper.h"

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"

namespace game {

engine::SceneObject* ZVBootstrapper::ExecuteZVManager(engine::Scene& scene) {
    auto prefab = engine::Resources::LoadPrefab("ZVManager");
    if (!prefab || !prefab->root) {
        engine::Log::Error("the services hub template \"ZVManager\" cannot be loaded");
        return nullptr;
    }
    engine::SceneObject* hub = scene.Instantiate(*prefab->root);
    scene.DontDestroyOnLoad(hub);
    return hub;
}

}  // namespace game
