/*
 * Gives the retry and back buttons one shared click action: offer an interstitial, then set the
 * game's state to Home.
 */
#include "screens/menu_lose.h"

#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "flow/game.h"
#include "screens/interstitial_request.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MenuLose, "MenuLose", engine::priority::kDefault);

void MenuLose::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("bRetry", bRetry);
    r("bBack", bBack);
}

void MenuLose::OnStart() {
    engine::Button* button = bRetry.get();
    // bRetry is required: without it the method stops here, and bBack gets no listener either.
    if (!button) {
        engine::Log::Error("MenuLose: no bRetry button", gameObject());
        return;
    }
    auto goHome = [] {
        RequestInterstitial([] {
            if (Game* g = GAME.get()) g->set_state(Game::States::Home);
        });
    };
    button->onClick.AddListener(goHome);
    if (engine::Button* back = bBack.get()) back->onClick.AddListener(goHome);
}

}  // namespace game
