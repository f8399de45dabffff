#pragma once
// The level number over the game ("LEVEL 7"): the translation of `key`, whose "{n}" becomes the
// stored level. Written again only when the level changes or the
// language does (the language service's onChange).
#include <cstdint>
#include <string>

#include "base/zv_behaviour.h"
#include "engine/common/event.h"
#include "engine/scene/ref.h"

namespace engine {
class Text;
}

namespace game {

class LevelLabel : public ZVBehaviour {
public:
    engine::Ref<engine::Text> tLevel;  // defaults to the text on this object
    std::string key = "LEVEL_NUMBER";

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;
    void OnDestroy() override;

    // The label for `level` from the translation `pattern`; a pattern without "{n}" gets the
    // number after it.
    static std::string Format(const std::string& pattern, int level);

private:
    void Refresh(bool force);

    int _shownLevel = -1;
    uint64_t _readAt = ~0ull;  // store version of the last read
    // The language's onChange, heard while this label lives.
    engine::ListenerId _languageListener = 0;
    bool _listening = false;
};

}  // namespace game
