/*
 * Each call goes straight to the store that SaveStore::Current() returns at that moment. No value
 * or store is kept here, and the setters request no flush themselves.
 */
#include "progression/module.h"

#include "engine/storage/save_store.h"

namespace game {

int Module::GetInt(const std::string& name, int def) { return engine::SaveStore::Current().GetInt(name, def); }
void Module::SetInt(const std::string& name, int value) { engine::SaveStore::Current().SetInt(name, value); }
float Module::GetFloat(const std::string& name, float def) { return engine::SaveStore::Current().GetFloat(name, def); }
// Call it after the setter, as CoinModule::Save does, or the new value may miss this flush.
void Module::SaveNow() { engine::SaveStore::Current().RequestFlushOfShown(); }
void Module::SetFloat(const std::string& name, float value) { engine::SaveStore::Current().SetFloat(name, value); }
std::string Module::GetString(const std::string& name, const std::string& def) {
    return engine::SaveStore::Current().GetString(name, def);
}
void Module::SetString(const std::string& name, const std::string& value) {
    engine::SaveStore::Current().SetString(name, value);
}

}  // namespace game
