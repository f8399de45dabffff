#pragma once
// The kit's localisation service: the player's language (stored; at first start taken from the
// system's), the translation of a key, the step to the next language, and the labels it keeps
// translated as the language changes.
#include <memory>
#include <string>
#include <vector>

#include "engine/common/event.h"
#include "engine/scene/ref.h"
#include "services/base_manager.h"

namespace engine {
class Sprite;
}

namespace zorvan::kitbag {

class I18nElement;
class I18nResourcesManager;

class I18nManager : public BaseManager {
public:
    static constexpr const char* FALLBACK = "EN";

    engine::Ref<I18nResourcesManager> i18NResourcesManager;
    engine::Event<> onChange;

    void OnCreate() override;

    // The stored language when a table exists for it, else the fallback.
    std::string GetLanguage() const;
    void SetLanguage(const std::string& lang);
    // Stores the language after the current one among the tables (the first after the last, and
    // the first when the current one has no table), retranslates every label, raises onChange.
    void NextLanguages();
    // The translation of `key` in the current language; the key itself when it has none.
    std::string GetString(const std::string& key) const;
    std::shared_ptr<engine::Sprite> GetCurrentStrite() const;
    int languageCount() const;

    void AddElement(I18nElement* element);
    void DelElement(I18nElement* element);

private:
    void InitLanguage();
    void Refresh();
    std::vector<engine::Ref<I18nElement>> _elements;
};

}  // namespace zorvan::kitbag
