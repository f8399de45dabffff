#include "flow/data_manager.h"

#include <algorithm>

#include "engine/common/math.h"
#include "engine/reflection/type_registry.h"
#include "progression/skin_line_so.h"
#include "progression/skin_so.h"

namespace game {

ENGINE_REGISTER_COMPONENT(DataManager, "DataManager", engine::priority::kManager);

void DataManager::Reflect(engine::Reflector& r) {
    ADataManager::Reflect(r);
    r("onSave", onSave);
    r.Op("Save", [this] { Save(); });
}

void DataManager::OnCreate() {
    ADataManager::OnCreate();
    set_dataManager(this);
}

void DataManager::OnPause(bool paused) {
    if (paused) Save();
}

void DataManager::OnQuit() {
    Save();
    ADataManager::OnQuit();
}

// A stored level below the first (a damaged or edited save) reads as the first: the game has no
// level 0 or below to play.
int DataManager::GetLevel() const { return std::max(DEFAULT_LEVEL, GetInt(LEVEL, DEFAULT_LEVEL)); }

int DataManager::NextLevel() {
    int level = engine::SaturatingAdd(GetLevel(), 1);
    SetInt(LEVEL, level);
    ForceSave();  // the win screen shows it: on its way to the disk at once
    return level;
}

int DataManager::PrevLevel() {
    int level = std::max(DEFAULT_LEVEL, GetLevel() - 1);
    SetInt(LEVEL, level);
    return level;
}

std::string DataManager::GetPseudo() const { return GetString(PSEUDO, "Player"); }
void DataManager::SetPseudo(const std::string& pseudo) { SetString(PSEUDO, pseudo); }

std::string DataManager::GetSkin(const SkinLineSO& skinLine) const {
    // A line without skins is an authoring error; it reads as no skin equipped.
    std::string first = !skinLine.skins.empty() && skinLine.skins.front() ? skinLine.skins.front()->name : "";
    return GetString(NAMESKIN + skinLine.name, first);
}

// Equips and unlocks are shown at once: each goes to the disk at once (a no-op when unchanged).
void DataManager::SetSkin(const SkinLineSO& skinLine, const SkinSO& skin) {
    SetString(NAMESKIN + skinLine.name, skin.name);
    ForceSave();
}

void DataManager::UnlockSkin(const SkinLineSO& skinLine, const SkinSO& skin) {
    SetBool(NAMESKIN + skinLine.name + skin.name, true);
    ForceSave();
}

bool DataManager::IsUnlockedSkin(const SkinLineSO& skinLine, const SkinSO& skin) {
    if (skin.unlockedByDefault) UnlockSkin(skinLine, skin);
    return GetBool(NAMESKIN + skinLine.name + skin.name, false);
}

}  // namespace game
