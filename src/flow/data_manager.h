#pragma once
// The game's saved records: the current level, the player's name and the skins. Published in
// DATAMANAGER at creation; raises onSave when the application pauses or quits.
#include <string>

#include "base/a_data_manager.h"
#include "engine/common/event.h"

namespace game {

class SkinLineSO;
class SkinSO;

class DataManager : public ADataManager {
public:
    static constexpr const char* PSEUDO = "PSEUDO";
    static constexpr const char* LEVEL = "LEVEL";
    static constexpr const char* NAMESKIN = "NAMESKIN";
    static constexpr int DEFAULT_LEVEL = 1;

    DataManager() : ADataManager("", 1) {}

    engine::BoundEvent<> onSave;

    // The stored level, never below DEFAULT_LEVEL.
    int GetLevel() const;
    // Stores the level plus one (saturating) and returns it; the write goes to the disk at once.
    int NextLevel();
    // Steps the level back, never below DEFAULT_LEVEL, and returns it.
    int PrevLevel();
    std::string GetPseudo() const;
    void SetPseudo(const std::string& pseudo);

    // Name of the skin equipped in the line; the line's first skin until one is chosen.
    std::string GetSkin(const SkinLineSO& skinLine) const;
    void SetSkin(const SkinLineSO& skinLine, const SkinSO& skin);
    void UnlockSkin(const SkinLineSO& skinLine, const SkinSO& skin);
    // A skin owned by default gets its owned flag written the first time it is asked about.
    bool IsUnlockedSkin(const SkinLineSO& skinLine, const SkinSO& skin);
    void Save() { onSave.Invoke(); }

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnPause(bool paused) override;
    void OnQuit() override;
};

}  // namespace game
