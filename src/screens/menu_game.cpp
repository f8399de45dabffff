/*
 * Wires the back button so that a click offers an interstitial and then, once control comes back,
 * puts the game in its Home state.
 */
#include "screens/menu_game.h"

#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "flow/game.h"
#include "screens/interstitial_request.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MenuGame, "MenuGame", engine::priority::kDefault);

void MenuGame::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("bBack", bBack);
}

void MenuGame::OnStart() {
    engine::Button* button = bBack.get();
    if (!button) {
        engine::Log::Error("MenuGame: no bBack button", gameObject());
        return;
    }
    button->onClick.AddListener([] {
        RequestInterstitial([] {
            // Looked up when the action runs, which may be well after the click.
            if (Game* g = GAME.get()) g->set_state(Game::States::Home);
        });
    });
}

}  // namespace game
