/*
 * Keeps a text element in step with the stored level. Enabling the object and the language event
 * force a write, while the per-frame update first passes two cheap checks: the store's version,
 * then the level itself. _readAt and _shownLevel carry the result of the last read from one call
 * to the next.
 */
#include "screens/level_label.h"

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/save_store.h"
#include "engine/ui/text.h"
#include "flow/data_manager.h"
#include "services/i18n_manager.h"
#include "services/zv_manager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(LevelLabel, "LevelLabel", engine::priority::kDefault);

void LevelLabel::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("tLevel", tLevel);
    r("key", key);
}

void LevelLabel::OnCreate() {
    ZVBehaviour::OnCreate();
    if (!tLevel) tLevel = GetComponent<engine::Text>();
    zorvan::kitbag::ZVManager* hub = ZVMANAGER.get();
    if (zorvan::kitbag::I18nManager* i18n = hub ? hub->i18nManager.get() : nullptr) {
        engine::Ref<LevelLabel> self = this;
        _languageListener = i18n->onChange.AddListener([self] {
            if (LevelLabel* label = self.get()) label->Refresh(true);
        });
        _listening = true;
    }
}

void LevelLabel::OnDestroy() {
    zorvan::kitbag::ZVManager* hub = ZVMANAGER.get();
    zorvan::kitbag::I18nManager* i18n = hub ? hub->i18nManager.get() : nullptr;
    // _listening tells a real registration from the zero handle, since OnCreate registers nothing
    // without a hub or a language service.
    if (_listening && i18n) i18n->onChange.RemoveListener(_languageListener);
    _listening = false;
    ZVBehaviour::OnDestroy();
}

void LevelLabel::OnEnable() { Refresh(true); }

void LevelLabel::OnUpdate() { Refresh(false); }

std::string LevelLabel::Format(const std::string& pattern, int level) {
    const std::string number = std::to_string(level);
    const size_t at = pattern.find("{n}");
    // For level 7, "LEVEL {n}" and "LEVEL" both give "LEVEL 7", and an empty pattern gives "7".
    // Only the first "{n}" is replaced.
    if (at == std::string::npos) return pattern.empty() ? number : pattern + " " + number;
    return pattern.substr(0, at) + number + pattern.substr(at + 3);
}

void LevelLabel::Refresh(bool force) {
    // The level is a stored value: read again only once a stored value changed.
    const uint64_t version = engine::SaveStore::valuesVersion();
    if (!force && version == _readAt) return;
    engine::Text* text = tLevel.get();
    const DataManager* data = DATAMANAGER.get();
    // _readAt is still untouched here, so a call that comes before the text or the data exists is
    // tried again on the next update.
    if (!text || !data) return;
    _readAt = version;
    const int level = data->GetLevel();
    // The version also moves when some other stored value changes; the text is left alone then.
    if (!force && level == _shownLevel) return;
    _shownLevel = level;
    const zorvan::kitbag::ZVManager* hub = ZVMANAGER.get();
    const zorvan::kitbag::I18nManager* i18n = hub ? hub->i18nManager.get() : nullptr;
    text->SetText(Format(i18n ? i18n->GetString(key) : std::string("LEVEL {n}"), level));
}

}  // namespace game
