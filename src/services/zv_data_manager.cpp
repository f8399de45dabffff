/*
 * Records the time of the first launch and turns rising counters into milestone events. Each
 * Increment method adds one through AddInt and passes the new total to CheckMmpEvent. The total
 * must equal a milestone exactly, so a counter that climbs by ones passes each milestone once.
 */
#include "services/zv_data_manager.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "engine/reflection/type_registry.h"
#include "sdk/analytics_sdk.h"
#include "services/mmp_manager.h"
#include "services/zv_manager.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(ZVDataManager, "ZVDataManager", engine::priority::kService);

void ZVDataManager::OnCreate() {
    ADataManager::OnCreate();
    if (ZVManager* hub = zvManager()) hub->dataManager = this;
    // Written only when the key is missing, so later launches keep the first time.
    if (!HasKey(TIMESTAMP)) SetInt(TIMESTAMP, GetTimestamp());
}

int ZVDataManager::GetTimestamp() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count();
    return static_cast<int>(ms / 1000);
}

int ZVDataManager::GetDiffTimestamp() const {
    // Widened to 64 bits before subtracting, so the difference cannot overflow. A stored time
    // ahead of the clock gives a negative result.
    int64_t diff = static_cast<int64_t>(GetTimestamp()) - GetInt(TIMESTAMP, 0);
    return static_cast<int>(std::clamp<int64_t>(diff, INT32_MIN, INT32_MAX));
}

void ZVDataManager::CheckMmpEvent(int value, const std::vector<int>& milestones, const std::string& endString) {
    for (int m : milestones) {
        if (m != value) continue;
        // A value of 5 with "_level_played" gives "5_level_played" for attribution and
        // "zv_5_level_played" for analytics, which is sent even without an attribution manager.
        std::string name = std::to_string(value) + endString;
        ZVManager* hub = zvManager();
        if (hub && hub->mmpManager) hub->mmpManager->SendEvent(name);
        sdk::AnalyticsSdk::Get().LogEvent("zv_" + name);
        return;
    }
}

void ZVDataManager::IncrementInterstitialsNb() {
    int n = AddInt(INTERSTITIALS_NB, 1);
    CheckMmpEvent(n, interstitialsWatchedMilestones, "_interstitials_watched");
}

void ZVDataManager::IncrementRewardedsNb() {
    int n = AddInt(REWARDEDS_NB, 1);
    CheckMmpEvent(n, rewardedsWatchedMilestones, "_rewardeds_watched");
}

void ZVDataManager::IncrementLevelPlayed(bool win) {
    int p = AddInt(LEVEL_PLAYED, 1);
    CheckMmpEvent(p, levelPlayedMilestones, "_level_played");
    if (win) {
        // A win raises both counters: if the first finished level is won, "1_level_played" goes
        // out, but one win is not yet a milestone.
        int w = AddInt(LEVEL_WON, 1);
        CheckMmpEvent(w, _levelsReachedMilestones, "_level_reached");
    }
    sdk::AnalyticsSdk::Get().LogEvent("zv_level_finished");
}

}  // namespace zorvan::kitbag
