#include "screens/menu_win.h"

#include "flow/game.h"
#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "screens/interstitial_request.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MenuWin, "MenuWin", engine::priority::kDefault);

void MenuWin::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("bNext", bNext);
}

void MenuWin::OnStart() {
    engine::Button* button = bNext.get();
    if (!button) {
        engine::Log::Error("MenuWin: no bNext button", gameObject());
        return;
    }
    button->onClick.AddListener([] {
        RequestInterstitial([] {
            if (Game* g = GAME.get()) g->set_state(Game::States::Home);
        });
    });
}

}  // namespace game
