/*
 * Ties a button to an integer in the save store. The state is not cached: isOn reads the store
 * each time, and a tap goes through Flip to SetOn, which writes the value and redraws the button.
 */
#include "services/setting_switch.h"

#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/save_store.h"
#include "engine/ui/button.h"
#include "services/setting_manager.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(SettingSwitch, "SettingSwitch", engine::priority::kDefault);

void SettingSwitch::Reflect(engine::Reflector& r) {
    BaseManager::Reflect(r);
    r("key", key);
    r("defaultValue", defaultValue);
    r("button", button);
}

void SettingSwitch::OnCreate() {
    if (!button) button = GetComponent<engine::Button>();
    if (key.empty()) engine::Log::Error("SettingSwitch: no key to save the choice under", gameObject());
    if (engine::Button* b = button.get()) {
        engine::Ref<SettingSwitch> self = this;
        // The id is kept so that OnDestroy can take the listener off a button that may outlive
        // this component.
        _listener = b->onClick.AddListener([self] {
            if (SettingSwitch* s = self.get()) s->Flip();
        });
    }
}

// Redraws at each enabling, as the saved value may have changed meanwhile.
void SettingSwitch::OnEnable() { ShowState(); }

void SettingSwitch::OnDestroy() {
    if (engine::Button* b = button.get()) b->onClick.RemoveListener(_listener);
    BaseManager::OnDestroy();
}

bool SettingSwitch::isOn() const {
    // A saved 2 reads as on, and the next flip writes 0.
    return key.empty() ? defaultValue != 0 : engine::SaveStore::Current().GetInt(key, defaultValue) != 0;
}

void SettingSwitch::SetOn(bool on) {
    if (key.empty()) return;
    engine::SaveStore::Current().SetInt(key, on ? 1 : 0);
    engine::Log::Info("SettingSwitch: " + key + (on ? " on" : " off"), gameObject());
    ShowState();
}

void SettingSwitch::ShowState() { SettingManager::ShowSwitch(button.get(), isOn()); }

}  // namespace zorvan::kitbag
