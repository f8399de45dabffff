#pragma once
// The typed layer over the player's key-value store shared by the game's and the kit's data
// stores. A logical key k is stored as prefix + k + decimal version; booleans are the ints 1 and 0.
// Nothing is cached: every read and write goes straight to the store.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/zv_behaviour.h"
#include "engine/common/log.h"
#include "engine/storage/save_store.h"

namespace game {

class ADataManager : public ZVBehaviour {
public:
    explicit ADataManager(std::string prefix = "", int version = 1) : _version(version), _prefix(std::move(prefix)) {}

    std::string GetKey(std::string_view key) const;
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    // Empties the whole store (raw keys and other prefixes too), but only when forced: a plain
    // call is a safeguard against wiping the player's progress by accident.
    void DeleteAll(bool forceDeletion = false);
    // Starts writing the store to permanent storage now, without waiting for the disk: call it
    // right after writing a value the player is about to be shown (a level won, coins saved on
    // Home, an unlock, a purchase, an equip). The ticket tells when it is done (IsSaved).
    engine::SaveStore::Ticket ForceSave();
    // Whether the write named by `ticket` is finished: stored, or failed (the player is then told
    // on the home screen that progress cannot be saved). Always true for a memory-only store.
    static bool IsSaved(engine::SaveStore::Ticket ticket);
    // Adds `delta` to the int under `key`, saturating at the int range; returns the new value.
    int AddInt(std::string_view key, int delta, int defaultValue = 0);

    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    // True only for a stored 1; a missing key reads as `defaultValue`.
    bool GetBool(std::string_view key, bool defaultValue = false) const;
    void SetBool(std::string_view key, bool value);
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetFloat(std::string_view key, float value);
    std::string GetString(std::string_view key, std::string_view value = "") const;
    void SetString(std::string_view key, std::string_view value);

    // A value kept as JSON text in a string; `value` is the text read when the key is missing.
    // Text that does not parse into a T is logged with its key and reads as a default T; the
    // stored text is left as it is.
    template <class T> T GetObject(std::string_view key, std::string_view value = "{}") const {
        std::string text = GetString(key, value);
        try {
            return nlohmann::json::parse(text).get<T>();
        } catch (const nlohmann::json::exception& e) {
            engine::Log::Error("stored value \"" + GetKey(key) + "\" is not a valid record: " + e.what());
            return T{};
        }
    }
    template <class T> void SetObject(std::string_view key, const T& value) {
        SetString(key, nlohmann::json(value).dump());
    }

protected:
    int _version;
    std::string _prefix;
};

}  // namespace game
