/*
 * Connects the settings panel's buttons to the kit's services and keeps their look in step with
 * the stored choices. OnCreate registers the panel on the hub, shows the switches the
 * configuration offers and fills the version line. OnStart decides on the language button, then on
 * the group holding the buttons, and connects the taps. A tap on a switch flips the value in the
 * data manager, lets the service react, and ends in UpdateIHM. The listeners hold a Ref to the
 * panel and look the hub up at each tap, so they do nothing once either is gone.
 */
#include "services/setting_manager.h"

#include <string>

#include "engine/platform/app_info.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "sdk/ad_mediation.h"
#include "services/ads_manager.h"
#include "services/i18n_manager.h"
#include "services/sound_manager.h"
#include "services/vibration_manager.h"
#include "services/zv_config.h"
#include "services/zv_data_manager.h"
#include "services/zv_manager.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(SettingManager, "SettingManager", engine::priority::kService);

namespace {

void ShowButton(engine::Button* button, bool shown) {
    if (button) button->gameObject()->SetActive(shown);
}

// A button that was never assigned counts as not shown.
bool ButtonShown(const engine::Ref<engine::Button>& button) { return button && button->gameObject()->activeSelf(); }

void Tint(engine::Button* button, bool on) { SettingManager::ShowSwitch(button, on); }

}  // namespace

void SettingManager::Reflect(engine::Reflector& r) {
    BaseManager::Reflect(r);
    r("content", content);
    r("bClose", bClose);
    r("bCloseBlackBG", bCloseBlackBG);
    r("bDataPrivacy", bDataPrivacy);
    r("bSoundEffect", bSoundEffect);
    r("bSoundMusic", bSoundMusic);
    r("bVibration", bVibration);
    r("panelBts", panelBts);
    r("bLang", bLang);
    r("tVersion", tVersion);
    r("bVersion", bVersion);
}

void SettingManager::OnCreate() {
    ZVManager* hub = zvManager();
    if (hub) hub->settingManager = this;
    const ZVConfig* config = hub ? hub->zvConfig.get() : nullptr;
    // Without a hub or configuration these three switches are hidden.
    ShowButton(bSoundEffect.get(), config && config->SoundEffect);
    ShowButton(bSoundMusic.get(), config && config->SoundMusic);
    ShowButton(bVibration.get(), config && config->Vibration);
    // Hidden until OnStart has counted the languages. Managers such as this one register on the
    // hub in OnCreate, so another service may not be reachable yet at this point.
    ShowButton(bLang.get(), false);
    ShowButton(bDataPrivacy.get(), true);

    if (engine::Text* version = tVersion.get()) {
        std::string line = "v" + engine::AppInfo::Version() + "  sdk" + ZVConfig::VERSION;
        const std::string sample = hub && hub->dataManager ? hub->dataManager->GetPlayerSample() : "";
        // With app version 1.4 and player sample B the line starts with "v1.4" and ends with "
        // (B)"; an empty sample adds no brackets.
        if (!sample.empty()) line += " (" + sample + ")";
        version->SetText(line);
    }
    if (bVersion) {
        engine::Ref<SettingManager> self = this;
        bVersion->onClick.AddListener([self] {
            SettingManager* s = self.get();
            if (!s) return;
            const float now = static_cast<float>(s->scene()->time.time);
            ZVManager* h = s->zvManager();
            sdk::AdMediationSdk* mediation = h && h->adsManager ? h->adsManager->mediation() : nullptr;
            // Taps at 10.0 and 10.2 are 0.2 s apart and open the panel. The starting value of
            // -1000 keeps a first tap, even at time 0, from counting as the second of a pair.
            if (now - s->_versionLastClick < 0.3f && mediation) mediation->ShowDebugger();
            // Stored after the comparison, which needs the previous tap's time.
            s->_versionLastClick = now;
        });
    }
}

void SettingManager::OnStart() {
    ZVManager* hub = zvManager();
    I18nManager* i18n = hub ? hub->i18nManager.get() : nullptr;
    // With fewer than two languages there is nothing to switch to: the button stays hidden and
    // gets no listener.
    if (i18n && i18n->languageCount() >= 2 && bLang) {
        ShowButton(bLang.get(), true);
        ShowFlag();
        engine::Ref<SettingManager> self = this;
        bLang->onClick.AddListener([self] {
            SettingManager* s = self.get();
            ZVManager* h = s ? s->zvManager() : nullptr;
            if (!h || !h->i18nManager) return;
            h->i18nManager->NextLanguages();
            s->ShowFlag();
        });
    }
    if (panelBts) {
        // Hides the whole group when none of its buttons is shown. This has to follow the language
        // block above, which may have just shown bLang.
        panelBts->SetActive(ButtonShown(bSoundEffect) || ButtonShown(bSoundMusic) || ButtonShown(bVibration) ||
                            ButtonShown(bLang));
    }
    engine::Ref<SettingManager> self = this;
    // Turns a member function into a listener that checks at tap time whether the panel still
    // exists.
    auto on = [self](void (SettingManager::*action)()) {
        return [self, action] {
            if (SettingManager* s = self.get()) (s->*action)();
        };
    };
    if (bClose) bClose->onClick.AddListener(on(&SettingManager::Hide));
    if (bCloseBlackBG) bCloseBlackBG->onClick.AddListener(on(&SettingManager::Hide));
    if (bDataPrivacy) {
        bDataPrivacy->onClick.AddListener([self] {
            SettingManager* s = self.get();
            ZVManager* hub = s ? s->zvManager() : nullptr;
            if (hub && hub->adsManager) hub->adsManager->DisplayGDPR();
        });
    }
    // Each switch stores the player's choice, lets its service act on it at once, then retints.
    auto toggle = [self](void (ZVDataManager::*flip)(), void (*apply)(ZVManager&)) {
        return [self, flip, apply] {
            SettingManager* s = self.get();
            ZVManager* hub = s ? s->zvManager() : nullptr;
            // Without the data manager the choice cannot be stored, so the tap changes nothing,
            // not even the tint.
            if (!hub || !hub->dataManager) return;
            (hub->dataManager.get()->*flip)();
            // Runs after the flip because the service reads the new value: CheckStartStopMusic
            // asks GetSoundMusic. Sound effects pass null here, since SoundManager checks their
            // setting at each play.
            if (apply) apply(*hub);
            s->UpdateIHM();
        };
    };
    auto applyMusic = [](ZVManager& hub) {
        if (SoundManager* sound = hub.soundManager.get()) sound->CheckStartStopMusic();
    };
    // A switch just turned on answers with a light vibration; one turned off stays silent.
    auto applyVibration = [](ZVManager& hub) {
        if (VibrationManager* vibration = hub.vibrationManager.get()) vibration->LightImpact(0.03f, "");
    };
    if (bSoundEffect) bSoundEffect->onClick.AddListener(toggle(&ZVDataManager::ToggleSoundEffect, nullptr));
    if (bSoundMusic) bSoundMusic->onClick.AddListener(toggle(&ZVDataManager::ToggleSoundMusic, applyMusic));
    if (bVibration) bVibration->onClick.AddListener(toggle(&ZVDataManager::ToggleVibration, applyVibration));
    // Gives the switches their first tint from the stored choices; otherwise they would keep their
    // authored look until a tap.
    UpdateIHM();
}

void SettingManager::ShowFlag() {
    ZVManager* hub = zvManager();
    engine::Image* image = bLang ? bLang->GetComponent<engine::Image>() : nullptr;
    if (!image || !hub || !hub->i18nManager) return;
    // When the language has no flag the button keeps the sprite it had.
    if (auto flag = hub->i18nManager->GetCurrentStrite()) image->sprite = flag;
}

// Static so that SettingSwitch can draw its button the same way without a panel. The image and
// both marks are optional, and each is skipped when absent.
void SettingManager::ShowSwitch(engine::Button* button, bool on) {
    if (!button) return;
    engine::SceneObject* object = button->gameObject();
    if (auto* image = object->GetComponent<engine::Image>()) image->color = on ? COLOR_ON : COLOR_OFF;
    if (engine::SceneObject* mark = object->Find("On")) mark->SetActive(on);
    if (engine::SceneObject* mark = object->Find("Off")) mark->SetActive(!on);
}

// Only reveals the panel. A choice changed by other code while it was closed needs UpdateIHM to
// become visible.
void SettingManager::Show() {
    if (content) content->SetActive(true);
}

void SettingManager::Hide() {
    if (content) content->SetActive(false);
}

void SettingManager::UpdateIHM() {
    ZVManager* hub = zvManager();
    if (!hub || !hub->zvConfig || !hub->dataManager) return;
    const ZVConfig& config = *hub->zvConfig;
    const ZVDataManager& data = *hub->dataManager;
    // Switches the configuration does not offer were hidden in OnCreate and are left untouched.
    if (config.SoundEffect) Tint(bSoundEffect.get(), data.GetSoundEffect());
    if (config.SoundMusic) Tint(bSoundMusic.get(), data.GetSoundMusic());
    if (config.Vibration) Tint(bVibration.get(), data.GetVibration());
}

}  // namespace zorvan::kitbag
