#include "services/zv_data_manager.h"

#include <chrono>

#include "engine/reflection/type_registry.h"
#include "sdk/analytics_sdk.h"
#include "services/mmp_manager.h"
#include "services/zv_manager.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(ZVDataManager, "ZVDataManager", engine::priority::kService);

void ZVDataManager::OnCreate() {
    ADataManager::OnCreate();
    if (ZVManager* hub = zvManager()) hub->dataManager = this;
    if (!HasKey(TIMESTAMP)) SetInt(TIMESTAMP, GetTimestamp());
}

int ZVDataManager::GetTimestamp() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch()).count();
    return static_cast<int>(ms / 1000);
}

void ZVDataManager::CheckMmpEvent(int value, const std::vector<int>& milestones, const std::string& endString) {
    for (int m : milestones) {
        if (m != value) continue;
        std::string name = std::to_string(value) + endString;
        ZVManager* hub = zvManager();
        if (hub && hub->mmpManager) hub->mmpManager->SendEvent(name);
        sdk::AnalyticsSdk::Get().LogEvent("zv_" + name);
        return;
    }
}

void ZVDataManager::IncrementInterstitialsNb() {
    int n = GetInterstitialsNb() + 1;
    SetInt(INTERSTITIALS_NB, n);
    CheckMmpEvent(n, interstitialsWatchedMilestones, "_interstitials_watched");
}

void ZVDataManager::IncrementRewardedsNb() {
    int n = GetRewardedsNb() + 1;
    SetInt(REWARDEDS_NB, n);
    CheckMmpEvent(n, rewardedsWatchedMilestones, "_rewardeds_watched");
}

void ZVDataManager::IncrementLevelPlayed(bool win) {
    int p = GetLevelPlayed() + 1;
    SetInt(LEVEL_PLAYED, p);
    CheckMmpEvent(p, levelPlayedMilestones, "_level_played");
    if (win) {
        int w = GetLevelWon() + 1;
        SetInt(LEVEL_WON, w);
        CheckMmpEvent(w, _levelsReachedMilestones, "_level_reached");
    }
    sdk::AnalyticsSdk::Get().LogEvent("zv_level_finished");
}

}  // namespace zorvan::kitbag
