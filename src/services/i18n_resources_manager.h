#pragma once
// The localisation tables: every text resource under "I18n" is a JSON object of key -> text, named
// by its language code ("I18n/FR"); a table under "I18nBase/" of the same name fills in the keys
// the language's own table lacks. Flags are the pictures "Sprites/I18n/" + code.
#include <map>
#include <memory>
#include <string>

#include "base/a_resources_manager.h"

namespace engine {
class Sprite;
}

namespace zorvan::kitbag {

class I18nResourcesManager : public game::AResourcesManager {
public:
    using Table = std::map<std::string, std::string>;
    std::map<std::string, Table> i18ns;

    void OnCreate() override;

    // The table of `lang`, or none.
    const Table* GetStrings(const std::string& lang) const;
    // The text under `key` in the table of `lang`; the empty text (and an error line when the table
    // has entries) when it is missing.
    std::string GetString(const std::string& key, const std::string& lang) const;
    std::shared_ptr<engine::Sprite> GetSprite(const std::string& lang) const;

    // Parses one table; false with the reason when the text is not an object of texts.
    static bool ParseTable(const std::string& text, Table& table, std::string& why);

    // The language stored by the player, for the missing-translation line.
    std::string storedLanguage;
};

}  // namespace zorvan::kitbag
