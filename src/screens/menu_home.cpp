/*
 * Runs the home screen: OnStart wires the buttons, and each late update looks for a save problem
 * and then asks for the connectivity check. The save check comes first because the connectivity
 * part can return early, when a service is absent or an ad covers the screen. _toldSaveProblem
 * lives as long as the component, so hiding the screen does not reset it.
 */
#include "screens/menu_home.h"

#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "engine/storage/save_store.h"
#include "flow/game.h"
#include "screens/interstitial_request.h"
#include "services/ads_manager.h"
#include "services/no_internet_manager.h"
#include "services/setting_manager.h"
#include "services/zv_manager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MenuHome, "MenuHome", engine::priority::kDefault);

void MenuHome::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("bPlay", bPlay);
    r("bSetting", bSetting);
    r("saveNotice", saveNotice);
}

void MenuHome::OnStart() {
    // Wired before the play button is checked, so a missing bPlay does not cost the player the
    // settings.
    if (engine::Button* setting = bSetting.get()) {
        setting->onClick.AddListener([] {
            zorvan::kitbag::ZVManager* hub = ZVMANAGER.get();
            if (hub && hub->settingManager) hub->settingManager->Show();
        });
    }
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

void MenuHome::TellSaveProblem() {
    if (_toldSaveProblem) return;
    engine::SaveStore& store = engine::SaveStore::Current();
    if (store.CanSave()) return;
    // Set before the notice is looked up: without a saveNotice the problem is still logged once,
    // not on every frame.
    _toldSaveProblem = true;
    engine::Log::Info("MenuHome: progress cannot be saved (" + store.SaveProblem() + "); the player is told",
                      gameObject());
    if (engine::SceneObject* notice = saveNotice.get()) notice->SetActive(true);
}

void MenuHome::OnDisable() {
    if (engine::SceneObject* notice = saveNotice.get()) notice->SetActive(false);
}

void MenuHome::OnLateUpdate() {
    TellSaveProblem();
    zorvan::kitbag::ZVManager* hub = ZVMANAGER.get();
    if (!hub || !hub->noInternetManager) return;
    const zorvan::kitbag::AdsManager* ads = hub->adsManager.get();
    // Without an advertising service no ad can be up, so a null ads lets the check run.
    if (ads && (ads->rewardedVisible || ads->interstitialVisible)) return;
    hub->noInternetManager->CheckInternet();
}

}  // namespace game
