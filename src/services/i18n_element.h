#pragma once
// Keeps the text label of its object translated: the label's authored text is the key.
#include <string>

#include "engine/scene/ref.h"
#include "services/base_manager.h"

namespace engine {
class Text;
}

namespace zorvan::kitbag {

class I18nElement : public BaseManager {
public:
    void OnCreate() override;
    void OnDestroyNotQuitting() override;

    // Sets the label to the current translation of its key.
    void Refresh();
    const std::string& key() const { return _key; }
    // The engine has one kind of text label; the rich-text path is never taken.
    bool usingRichText = false;

private:
    std::string _key;
    engine::Ref<engine::Text> _text;
};

}  // namespace zorvan::kitbag
