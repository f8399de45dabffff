/*
 * Prepares the win screen on each enable and sends the player home through the interstitial step
 * when next is clicked. Visibility is reset in OnEnable, while the click listener is added in
 * OnStart, so repeated wins do not stack listeners.
 */
#include "screens/menu_win.h"

#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"
#include "flow/game.h"
#include "screens/interstitial_request.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MenuWin, "MenuWin", engine::priority::kDefault);

void MenuWin::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("bNext", bNext);
    r("unlockMenu", unlockMenu);
    r("newBest", newBest);
}

void MenuWin::OnEnable() {
    UnlockMenu* gauge = unlockMenu.get();
    // The gauge hides the next button while it fills; without a gauge nothing may keep it hidden.
    if (engine::Button* next = bNext.get()) next->gameObject()->SetActive(true);
    if (!gauge) return;
    // Done after next was switched on: in the other order, a gauge that hides the button could
    // have it shown again by this method.
    gauge->gameObject()->SetActive(gauge->GetFillData() != nullptr);
}

void MenuWin::ShowNewBest(bool show) {
    if (engine::SceneObject* line = newBest.get()) line->SetActive(show);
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
