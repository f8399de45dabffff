#include "screens/menu_home.h"

#include "core/game.h"
#include "engine/log.h"
#include "engine/type_registry.h"
#include "screens/interstitial_request.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MenuHome, "MenuHome", engine::priority::kDefault);

void MenuHome::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("bPlay", bPlay);
    // bSetting opens the kit's settings screen once the hub has a settings service.
    r("bSetting", bSetting);
}

void MenuHome::OnStart() {
    engine::Button* button = bPlay.get();
    if (!button) {
        engine::Log::Error("MenuHome: no bPlay button", gameObject());
        return;
    }
    button->onClick.AddListener([] {
        RequestInterstitial([] {
            if (Game* g = GAME.get()) g->set_state(Game::States::Playing);
        });
    });
}

}  // namespace game
