#include "screens/playing_only.h"

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "flow/game.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PlayingOnly, "PlayingOnly", engine::priority::kDefault);

void PlayingOnly::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("group", group);
}

void PlayingOnly::OnCreate() {
    ZVBehaviour::OnCreate();
    if (!group) {
        engine::CanvasGroup* own = GetComponent<engine::CanvasGroup>();
        group = own ? own : gameObject()->AddComponent<engine::CanvasGroup>();
    }
    Refresh();
}

void PlayingOnly::OnUpdate() { Refresh(); }

void PlayingOnly::Refresh() {
    engine::CanvasGroup* g = group.get();
    if (!g) return;
    const Game* game = GAME.get();
    const bool shown = game && game->state() == Game::States::Playing;
    g->alpha = shown ? 1.0f : 0.0f;
    g->blocksRaycasts = shown;
}

}  // namespace game
