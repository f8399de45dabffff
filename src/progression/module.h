#pragma once
// Base of the game's singleton modules: typed reads and writes of the persistent key-value store
// under exactly the given key (no prefix, no version), answering `def` for a missing key.
#include <string>

#include "base/zv_behaviour.h"

namespace game {

class Module : public ZVBehaviour {
protected:
    static int GetInt(const std::string& name, int def);
    static void SetInt(const std::string& name, int value);
    static float GetFloat(const std::string& name, float def);
    static void SetFloat(const std::string& name, float value);
    static std::string GetString(const std::string& name, const std::string& def);
    static void SetString(const std::string& name, const std::string& value);
    // Hands the store's changes to the disk at once, without waiting: after writing a value the
    // player is shown (a coin balance saved on Home, an unlock).
    static void SaveNow();
};

}  // namespace game
