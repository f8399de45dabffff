/*
 * Joins the stored language code, the loaded tables and the live labels. At creation it puts
 * itself on the hub, creates the holder of the tables and settles the stored language. Lookups go
 * through GetLanguage, which swaps a code without a table for the fallback. SetLanguage stores the
 * new code first and then refreshes the labels, which pull their text back through GetString.
 */
#include "services/i18n_manager.h"

#include <algorithm>

#include "engine/platform/system_language.h"
#include "engine/reflection/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "services/i18n_element.h"
#include "services/i18n_resources_manager.h"
#include "services/zv_data_manager.h"
#include "services/zv_manager.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(I18nManager, "I18nManager", engine::priority::kService);

void I18nManager::OnCreate() {
    ZVManager* hub = zvManager();
    if (hub) hub->i18nManager = this;
    engine::SceneObject* holder = scene()->CreateObject("I18nResourcesManager", gameObject());
    i18NResourcesManager = holder->AddComponent<I18nResourcesManager>();
    InitLanguage();
}

// Needs the data manager on the hub already; without it nothing is stored here. The system's
// language is written only when no language is stored, so a player's choice survives later starts.
void I18nManager::InitLanguage() {
    ZVManager* hub = zvManager();
    ZVDataManager* data = hub ? hub->dataManager.get() : nullptr;
    if (!data) return;
    if (!data->HasLanguage()) data->SetLanguage(engine::LanguageCode(engine::CurrentSystemLanguage()));
    if (I18nResourcesManager* tables = i18NResourcesManager.get()) tables->storedLanguage = data->GetLanguage();
}

std::string I18nManager::GetLanguage() const {
    const ZVManager* hub = zvManager();
    const I18nResourcesManager* tables = i18NResourcesManager.get();
    if (!hub || !hub->dataManager || !tables) return FALLBACK;
    std::string stored = hub->dataManager->GetLanguage();
    // The setting itself is left alone: with "XX" stored and no such table, lookups use "EN" while
    // the stored code stays "XX".
    return tables->GetStrings(stored) ? stored : FALLBACK;
}

void I18nManager::SetLanguage(const std::string& lang) {
    ZVManager* hub = zvManager();
    if (!hub || !hub->dataManager) return;
    hub->dataManager->SetLanguage(lang);
    if (I18nResourcesManager* tables = i18NResourcesManager.get()) tables->storedLanguage = lang;
    Refresh();
}

void I18nManager::NextLanguages() {
    const I18nResourcesManager* tables = i18NResourcesManager.get();
    if (!tables || tables->i18ns.empty()) return;
    const std::string current = GetLanguage();
    auto it = tables->i18ns.find(current);
    // Past the last table, or from a language without one, the first table comes next.
    if (it != tables->i18ns.end()) ++it;
    // With tables DE, EN and FR the map's key order gives DE, EN, FR and then DE again; a single
    // table selects itself.
    if (it == tables->i18ns.end()) it = tables->i18ns.begin();
    SetLanguage(it->first);
    onChange.Invoke();
}

std::string I18nManager::GetString(const std::string& key) const {
    const I18nResourcesManager* tables = i18NResourcesManager.get();
    if (!tables) return key;
    // A language the game has no table for reads the fallback table, not raw keys.
    std::string text = tables->GetString(key, GetLanguage());
    // A key whose translation is an empty text also shows the key, so a label never goes blank for
    // that reason.
    return text.empty() ? key : text;
}

std::shared_ptr<engine::Sprite> I18nManager::GetCurrentStrite() const {
    const I18nResourcesManager* tables = i18NResourcesManager.get();
    return tables ? tables->GetSprite(GetLanguage()) : nullptr;
}

int I18nManager::languageCount() const {
    const I18nResourcesManager* tables = i18NResourcesManager.get();
    return tables ? static_cast<int>(tables->i18ns.size()) : 0;
}

void I18nManager::AddElement(I18nElement* element) {
    if (element && std::none_of(_elements.begin(), _elements.end(), [element](auto& e) { return e.get() == element; }))
        _elements.emplace_back(element);
}

void I18nManager::DelElement(I18nElement* element) {
    std::erase_if(_elements, [element](auto& e) { return !e || e.get() == element; });
}

void I18nManager::Refresh() {
    // Dead references must go first, because the loop below dereferences each one unchecked.
    std::erase_if(_elements, [](auto& e) { return !e; });
    for (auto& element : _elements) element->Refresh();
}

}  // namespace zorvan::kitbag
