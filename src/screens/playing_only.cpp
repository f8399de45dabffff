/*
 * Sets a canvas group's alpha and raycast blocking from the game's state, polled every update
 * instead of heard through an event, so there is no listener to remove.
 */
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
    r("atHome", atHome);
}

void PlayingOnly::OnCreate() {
    ZVBehaviour::OnCreate();
    if (!group) {
        engine::CanvasGroup* own = GetComponent<engine::CanvasGroup>();
        group = own ? own : gameObject()->AddComponent<engine::CanvasGroup>();
    }
    // Applied at creation too, so the branch does not wait for its first update to be right.
    Refresh();
}

void PlayingOnly::OnUpdate() { Refresh(); }

void PlayingOnly::Refresh() {
    engine::CanvasGroup* g = group.get();
    if (!g) return;
    const Game* game = GAME.get();
    const Game::States state = game ? game->state() : Game::States::Home;
    // Without a Game the branch is hidden, even with atHome set.
    const bool shown = game && (state == Game::States::Playing || (atHome && state == Game::States::Home));
    g->alpha = shown ? 1.0f : 0.0f;
    g->blocksRaycasts = shown;
}

}  // namespace game
