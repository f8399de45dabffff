/*
 * Keeps a single hub alive across scenes and turns level starts and ends into analytics calls and
 * counters. OnCreate publishes the object through `instance`, ZVMANAGER and HubLink, and OnStart
 * counts the launch before testing for the twentieth. HasGameStarted pairs each finish with a
 * start, so a repeated start or a stray finish is ignored. Services are tested before use, so the
 * hub also runs when some are absent.
 */
#include "services/zv_manager.h"

#include "base/hub_link.h"
#include "engine/common/log.h"
#include "engine/platform/build_info.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "services/analytics_manager.h"
#include "services/mmp_manager.h"
#include "services/zv_config.h"
#include "services/zv_data_manager.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(ZVManager, "ZVManager", engine::priority::kHub);

engine::Ref<ZVManager> ZVManager::instance;
engine::Ref<ZVManager> BaseManager::ZVMANAGER;

bool ZVManager::IsTestBuild() { return engine::IsDevelopmentBuild(); }

void ZVManager::Reflect(engine::Reflector& r) {
    BaseManager::Reflect(r);
    r("zvConfig", zvConfig);
}

void ZVManager::OnCreate() {
    if (instance && instance.get() != this) {
        // One hub per run: the second goes at once, before its services can register.
        scene()->DestroyImmediate(gameObject());
        return;
    }
    instance = this;
    ZVMANAGER = this;
    game::HubLink::hub = this;
    // Looks the hub up through `instance` on each call instead of capturing this, so it answers
    // false once the hub is gone.
    game::HubLink::resourceLoadingLogs = [] {
        ZVManager* hub = instance.get();
        return hub && hub->zvConfig && hub->zvConfig->LogEnabled(ZVLogCategories::ResourceLoading);
    };
    _registered = true;
    scene()->DontDestroyOnLoad(gameObject());
    if (!IsTestBuild() && zvConfig) {
        // This changes the shared configuration object itself, so its other holders see the logs
        // switched off too.
        zvConfig->activeLogs = ZVLogCategories::None;
        zvConfig->ABDebugLog = false;
    }
    engine::Log::Info("[Kitbag] ZVManager : Initialize !");
}

void ZVManager::OnDestroy() {
    // _registered is set only in a hub that passed the duplicate test, so destroying a second hub
    // leaves the first one's links in place.
    if (_registered && instance.get() == this) {
        instance.Reset();
        game::HubLink::hub.Reset();
    }
    BaseManager::OnDestroy();
}

void ZVManager::OnStart() {
    // Counting has to come before the check: a stored 19 becomes 20 and the event goes out on this
    // launch. In the other order it would wait for the twenty-first.
    if (ZVDataManager* data = dataManager.get()) data->IncrementPlayerLaunchCount();
    CheckMmpLaunchCountEvent();
}

void ZVManager::CheckMmpLaunchCountEvent() {
    if (GetPlayerLaunchCount() != 20 || !mmpManager) return;
    // Attribution may already have started (an ad SDK that answered at once): send it now.
    if (mmpManager->initialised()) {
        mmpManager->SendEvent("20_game_launch");
        return;
    }
    // The listener holds a Ref and tests it when called, as the manager may be gone by the time
    // attribution starts.
    engine::Ref<MmpManager> mmp = mmpManager;
    mmpManager->OnMmpsInit.AddListener([mmp] {
        if (mmp) mmp->SendEvent("20_game_launch");
    });
}

void ZVManager::OnGameStarted(int level) {
    if (HasGameStarted) return;
    HasGameStarted = true;
    if (analyticsManager) analyticsManager->OnGameStarted(level);
    if (ZVDataManager* data = dataManager.get()) data->IncrementPlayerGameCount();
}

void ZVManager::OnGameFinished(bool levelComplete, float score) {
    if (!HasGameStarted) return;
    HasGameStarted = false;
    if (analyticsManager) analyticsManager->OnGameFinished(levelComplete, score);
    // Runs for lost levels too; the flag only decides whether the win counter also rises.
    if (ZVDataManager* data = dataManager.get()) data->IncrementLevelPlayed(levelComplete);
}

// True for the rest of the first run once OnStart has counted the launch; before that the count is
// 0 and this is false.
bool ZVManager::IsFirstTimeAppLaunched() const { return GetPlayerLaunchCount() == 1; }

int ZVManager::GetPlayerLaunchCount() const {
    const ZVDataManager* data = dataManager.get();
    // Without a data manager the count is 0, so neither the first-launch test nor the
    // twentieth-launch test succeeds.
    return data ? data->GetPlayerLaunchCount() : 0;
}

}  // namespace zorvan::kitbag
