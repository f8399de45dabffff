/*
 * Forwards typed reads and writes to the current save store, after turning each logical key into a
 * stored one. The key-based calls go through GetKey, so they agree on where a value lives.
 * DeleteAll, ForceSave and IsSaved act on the store as a whole and ignore prefix and version.
 */
#include "base/a_data_manager.h"

#include "engine/common/math.h"
#include "engine/storage/save_store.h"

namespace game {

namespace {
engine::SaveStore& Store() { return engine::SaveStore::Current(); }
}  // namespace

// With an empty prefix and version 1, "coins" is stored as "coins1"; under version 2 the same key
// reads "coins2", so values saved under version 1 stay in the store but are no longer found.
std::string ADataManager::GetKey(std::string_view key) const {
    std::string stored = _prefix;
    stored += key;
    stored += std::to_string(_version);
    return stored;
}

bool ADataManager::HasKey(std::string_view key) const { return Store().Has(GetKey(key)); }
void ADataManager::DeleteKey(std::string_view key) { Store().Delete(GetKey(key)); }

void ADataManager::DeleteAll(bool forceDeletion) {
    if (forceDeletion) Store().DeleteAll();
}

engine::SaveStore::Ticket ADataManager::ForceSave() { return Store().RequestFlushOfShown(); }
bool ADataManager::IsSaved(engine::SaveStore::Ticket ticket) { return Store().Settled(ticket); }

int ADataManager::AddInt(std::string_view key, int delta, int defaultValue) {
    // A missing key starts from defaultValue: default 10 and delta 5 store 15.
    int value = engine::SaturatingAdd(GetInt(key, defaultValue), delta);
    SetInt(key, value);
    return value;
}

int ADataManager::GetInt(std::string_view key, int defaultValue) const {
    return Store().GetInt(GetKey(key), defaultValue);
}
void ADataManager::SetInt(std::string_view key, int value) { Store().SetInt(GetKey(key), value); }

bool ADataManager::GetBool(std::string_view key, bool defaultValue) const {
    std::string stored = GetKey(key);
    // Presence is checked first so that the default applies only to a missing key: a stored 2
    // reads as false even when defaultValue is true.
    if (!Store().Has(stored)) return defaultValue;
    return Store().GetInt(stored, 0) == 1;
}
void ADataManager::SetBool(std::string_view key, bool value) { Store().SetInt(GetKey(key), value ? 1 : 0); }

float ADataManager::GetFloat(std::string_view key, float defaultValue) const {
    return Store().GetFloat(GetKey(key), defaultValue);
}
void ADataManager::SetFloat(std::string_view key, float value) { Store().SetFloat(GetKey(key), value); }

std::string ADataManager::GetString(std::string_view key, std::string_view value) const {
    return Store().GetString(GetKey(key), value);
}
void ADataManager::SetString(std::string_view key, std::string_view value) { Store().SetString(GetKey(key), value); }

}  // namespace game
