/*
 * Loads the translation tables at creation, one map per language code, and answers text lookups
 * from memory. A language's own file is parsed first and its base file only adds to it. A file
 * that fails to parse is logged and costs only that language, or only its base entries, while the
 * other languages still load.
 */
#include "services/i18n_resources_manager.h"

#include <nlohmann/json.hpp>

#include "engine/common/log.h"
#include "engine/reflection/json_parse.h"
#include "engine/reflection/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(I18nResourcesManager, "I18nResourcesManager", engine::priority::kService);

// Stops at the first value that is not a text, but entries read before it stay in `table`:
// {"a":"x","b":3} returns false with "a" already stored. A caller must not use the table after a
// false.
bool I18nResourcesManager::ParseTable(const std::string& text, Table& table, std::string& why) {
    nlohmann::json doc;
    if (!engine::ParseJsonText(text, "", doc, why)) return false;
    if (!doc.is_object()) {
        why = "expected a JSON object of key -> text";
        return false;
    }
    for (auto& [key, value] : doc.items()) {
        if (!value.is_string()) {
            why = "/" + key + ": expected a text";
            return false;
        }
        table[key] = value.get<std::string>();
    }
    return true;
}

void I18nResourcesManager::OnCreate() {
    ZVBehaviour::OnCreate();
    for (auto& [lang, asset] : LoadDictionary<engine::TextAsset>("I18n")) {
        Table table;
        std::string why;
        if (!ParseTable(asset->text, table, why)) {
            engine::Log::Error("I18n/" + lang + ": " + why);
            continue;
        }
        const std::string basePath = "I18nBase/" + lang;
        if (engine::Resources::Exists(basePath)) {
            Table base;
            if (auto baseAsset = engine::Resources::Load<engine::TextAsset>(basePath);
                baseAsset && ParseTable(baseAsset->text, base, why)) {
                // Existing keys are left untouched: own PLAY="Jouer" with base PLAY="Lancer",
                // QUIT="Quitter" ends as "Jouer" and "Quitter". A key the language lists with an
                // empty text also counts as present, so the base does not fill it.
                for (auto& [key, text] : base) table.try_emplace(key, text);
            } else {
                engine::Log::Error(basePath + ": " + why);
            }
        }
        i18ns[lang] = std::move(table);
    }
}

const I18nResourcesManager::Table* I18nResourcesManager::GetStrings(const std::string& lang) const {
    auto it = i18ns.find(lang);
    return it == i18ns.end() ? nullptr : &it->second;
}

std::string I18nResourcesManager::GetString(const std::string& key, const std::string& lang) const {
    const Table* table = GetStrings(lang);
    if (!table) return {};
    if (auto it = table->find(key); it != table->end()) return it->second;
    if (!table->empty())
        engine::Log::Error("[ZVManager.i18nManager] Couldn't find the " + storedLanguage + " translation for \"" + key +
                           "\"");
    return {};
}

std::shared_ptr<engine::Sprite> I18nResourcesManager::GetSprite(const std::string& lang) const {
    return engine::Resources::Load<engine::Sprite>("Sprites/I18n/" + lang);
}

}  // namespace zorvan::kitbag
