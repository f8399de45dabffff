#include "screens/enable_after_level.h"

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"
#include "flow/data_manager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(EnableAfterLevel, "EnableAfterLevel", engine::priority::kDefault);

void EnableAfterLevel::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("requiredLevel", requiredLevel);
    r.Op("EvaluateLevel", [this] { EvaluateLevel(); });
}

void EnableAfterLevel::OnStart() {
    if (Game* g = game()) {
        _game = g;
        engine::Ref<EnableAfterLevel> self(this);
        // Held by the game's event: a hidden object is still evaluated. The handle lets an object
        // that goes with its map leave the event.
        _listener = g->onStateChange.AddListener([self](Game::States) {
            if (EnableAfterLevel* e = self.get()) e->EvaluateLevel();
        });
    }
    EvaluateLevel();
}

void EnableAfterLevel::OnDestroy() {
    if (Game* g = _game.get()) g->onStateChange.RemoveListener(_listener);
    ZVBehaviour::OnDestroy();
}

void EnableAfterLevel::EvaluateLevel() {
    DataManager* data = dataManager();
    int level = data ? data->GetLevel() : DataManager::DEFAULT_LEVEL;
    gameObject()->SetActive(level >= requiredLevel);
}

}  // namespace game
