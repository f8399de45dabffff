/*
 * Reads a label's authored text once as its translation key, swaps in the translation, and stays
 * registered with the language service so that a language change can refresh it.
 */
#include "services/i18n_element.h"

#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "services/i18n_manager.h"
#include "services/zv_manager.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(I18nElement, "I18nElement", engine::priority::kDefault);

void I18nElement::OnCreate() {
    engine::Text* text = GetComponent<engine::Text>();
    if (!text) {
        engine::Log::Error("Text component not found for translation", gameObject());
        return;
    }
    _text = text;
    // Must come before Refresh, which overwrites the label: from then on the authored text
    // survives only in this key.
    _key = text->text;
    Refresh();
    if (ZVManager* hub = zvManager(); hub && hub->i18nManager) hub->i18nManager->AddElement(this);
}

void I18nElement::Refresh() {
    engine::Text* text = _text.get();
    ZVManager* hub = zvManager();
    if (!text || !hub || !hub->i18nManager) return;
    text->SetText(hub->i18nManager->GetString(_key));
}

void I18nElement::OnDestroyNotQuitting() {
    if (ZVManager* hub = zvManager(); hub && hub->i18nManager) hub->i18nManager->DelElement(this);
}

}  // namespace zorvan::kitbag
