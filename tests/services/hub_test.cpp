/*
 * Launches the services hub against an empty save store and checks what it persists, which events
 * it sends and how it behaves without keys or a connection. A launch clones the hub into a new
 * scene and runs one frame, while the store lives on, so calling it again acts as a restart of the
 * application. Tenjin events appear only once `mmpManager->Init()` has been called, so most tests
 * launch, initialise and then play. Analytics events are read from one installed recorder, which
 * is cleared for each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/zv_bootstrapper.h"
#include "engine/common/log.h"
#include "engine/platform/network_reachability.h"
#include "engine/resources/resources.h"
#include "engine/save_store_fixture.h"
#include "engine/scene/scene.h"
#include "sdk/analytics_sdk.h"
#include "services/ads_manager.h"
#include "services/mmp_manager.h"
#include "services/no_internet_manager.h"
#include "services/zv_config.h"
#include "services/zv_data_manager.h"
#include "services/zv_manager.h"

using namespace engine;
using namespace zorvan::kitbag;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Put into the environment as the key and later searched for in every log line, so it must be a
// text no ordinary message would contain.
constexpr const char* kSecret = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

class HubTest : public ::testing::Test {
protected:
    // The key has to be in the environment before a hub starts. The recorder is reached through a
    // static accessor and is not rebuilt with the fixture, so events of an earlier test would
    // otherwise be counted here.
    HubTest() {
        setenv("SLOPESHIFT_TENJIN_API_KEY", kSecret, 1);
        analytics()->Clear();
    }
    ~HubTest() override { unsetenv("SLOPESHIFT_TENJIN_API_KEY"); }

    // One launch of the application: the hub is cloned and runs its first frame.
    ZVManager* Launch() {
        // Destroys the previous hub before the next scene exists, as a restart would. Every hub or
        // manager pointer from an earlier launch is dangling after this.
        scene.reset();
        scene = std::make_unique<Scene>();
        SceneObject* hub = game::ZVBootstrapper::ExecuteZVManager(*scene);
        scene->Frame(0.02f);
        return hub ? hub->GetComponent<ZVManager>() : nullptr;
    }
    static sdk::AnalyticsRecorder* analytics() { return sdk::AnalyticsRecorder::Installed(); }
    // The list belongs to the hub's Tenjin service, so the reference must not be kept across
    // another launch.
    const std::vector<std::string>& TenjinSent(ZVManager* hub) {
        return hub->mmpManager->tenjinManager->service().sentEvents();
    }

    // Outlives `scene`, since members are destroyed in reverse order; it also carries the counters
    // from one launch to the next.
    FreshSaveStore saves;
    std::unique_ptr<Scene> scene;
};

TEST_F(HubTest, FirstLaunchCountsOneAndKeepsTheTimeOfTheFirstLaunch) {
    ZVManager* hub = Launch();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(saves.store.GetInt("ZV_PLAYER_LAUNCH_COUNT1"), 1);
    EXPECT_TRUE(hub->IsFirstTimeAppLaunched());
    // The stamp may differ from the clock by up to 2, as time can pass between the launch and the
    // check. The second launch then has to leave exactly this value in place.
    int stamp = saves.store.GetInt("TIMESTAMP1");
    EXPECT_NEAR(stamp, ZVDataManager::GetTimestamp(), 2);
    Launch();
    EXPECT_EQ(saves.store.GetInt("ZV_PLAYER_LAUNCH_COUNT1"), 2);
    EXPECT_EQ(saves.store.GetInt("TIMESTAMP1"), stamp);
}

TEST_F(HubTest, OnlyTheTwentiethLaunchSendsItsEventOnceAttributionStarts) {
    for (int launch : {19, 20, 21}) {
        // The launch itself adds one, so storing 19 makes it the twentieth; 19 and 21 check both
        // neighbours of the milestone.
        saves.store.SetInt("ZV_PLAYER_LAUNCH_COUNT1", launch - 1);
        ZVManager* hub = Launch();
        EXPECT_THAT(TenjinSent(hub), IsEmpty());  // attribution has not started yet
        hub->mmpManager->Init();
        if (launch == 20) EXPECT_THAT(TenjinSent(hub), ElementsAre("20_game_launch"));
        else EXPECT_THAT(TenjinSent(hub), IsEmpty()) << launch;
    }
}

TEST_F(HubTest, TheTwentiethLaunchEventIsSentAtOnceWhenAttributionStartedFirst) {
    saves.store.SetInt("ZV_PLAYER_LAUNCH_COUNT1", 19);
    // Does by hand what `Launch()` does, because attribution has to start between the cloning and
    // the first frame.
    scene = std::make_unique<Scene>();
    ZVManager* hub = game::ZVBootstrapper::ExecuteZVManager(*scene)->GetComponent<ZVManager>();
    hub->mmpManager->Init();  // an ad SDK that answered before the hub's first frame
    scene->Frame(0.02f);
    EXPECT_THAT(TenjinSent(hub), ElementsAre("20_game_launch"));
}

TEST_F(HubTest, LevelEndsCountPlaysAndWinsWithTheirMilestones) {
    ZVManager* hub = Launch();
    hub->mmpManager->Init();
    hub->OnGameStarted(1);
    hub->OnGameFinished(true, 0);
    hub->OnGameFinished(true, 0);  // a second end without a start is ignored
    EXPECT_EQ(saves.store.GetInt("LEVEL_PLAYED1"), 1);
    EXPECT_EQ(saves.store.GetInt("ZV_PLAYER_GAME_COUNT1"), 1);
    EXPECT_THAT(TenjinSent(hub), ElementsAre("1_level_played"));
    EXPECT_EQ(analytics()->Count("zv_1_level_played"), 1);
    EXPECT_EQ(analytics()->Count("zv_level_finished"), 1);

    hub->OnGameStarted(2);
    hub->OnGameFinished(false, 0);  // a loss raises the plays, not the wins
    EXPECT_EQ(saves.store.GetInt("LEVEL_PLAYED1"), 2);
    EXPECT_EQ(saves.store.GetInt("LEVEL_WON1"), 1);
    // Level 3 is won twice but its milestone may be recorded once. With the win on level 1 and the
    // loss on level 2, that makes four finished levels in total.
    for (int i = 0; i < 2; ++i) {
        hub->OnGameStarted(3);
        hub->OnGameFinished(true, 0);
    }
    EXPECT_THAT(TenjinSent(hub), Contains("3_level_reached"));
    EXPECT_EQ(analytics()->Count("zv_3_level_reached"), 1);
    EXPECT_EQ(analytics()->Count("zv_level_finished"), 4);
}

TEST_F(HubTest, InterstitialMilestonesAtTenFifteenTwentyOnly) {
    ZVManager* hub = Launch();
    hub->mmpManager->Init();
    // Runs one past the last milestone, so the exact list also proves that 21, like the counts
    // below 10, sends nothing.
    for (int i = 0; i < 21; ++i) hub->dataManager->IncrementInterstitialsNb();
    EXPECT_THAT(TenjinSent(hub),
                ElementsAre("10_interstitials_watched", "15_interstitials_watched", "20_interstitials_watched"));
    EXPECT_EQ(analytics()->Count("zv_10_interstitials_watched"), 1);
}

TEST_F(HubTest, SwitchesDefaultOnAndToggleStoresZero) {
    ZVManager* hub = Launch();
    ZVDataManager* data = hub->dataManager.get();
    EXPECT_TRUE(data->GetVibration());
    data->ToggleVibration();
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(saves.store.GetInt("VIBRATION1", -1), 0);
    EXPECT_FALSE(data->GetVibration());
    saves.store.SetInt("SOUNDMUSIC1", 2);  // only 1 reads as on
    EXPECT_FALSE(data->GetSoundMusic());
    EXPECT_EQ(data->GetLanguage(), "EN");
    data->SetEmberRevenue({{"interstitialtestFR", 0.25}});
    EXPECT_EQ(saves.store.GetString("EMBER_REVENUE1"), R"({"interstitialtestFR":0.25})");
    EXPECT_DOUBLE_EQ(data->GetEmberRevenue().at("interstitialtestFR"), 0.25);
}

// Instantiating the prefab a second time yields null, and both the shared instance and the first
// hub's data manager stay the same objects. If the copy registered its services before removing
// itself, the first hub would be left pointing at destroyed ones.
TEST_F(HubTest, ASecondHubRemovesItselfBeforeItsServicesRegister) {
    ZVManager* first = Launch();
    ZVDataManager* data = first->dataManager.get();
    auto prefab = Resources::LoadPrefab("ZVManager");
    SceneObject* second = scene->Instantiate(*prefab->root);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(ZVManager::instance.get(), first);
    EXPECT_EQ(first->dataManager.get(), data);
}

TEST_F(HubTest, AttributionKeysAreUsedButNeverLogged) {
    // Opened before the launch so that messages logged during start-up are searched for the key
    // too.
    LogCapture log;
    ZVManager* hub = Launch();
    hub->mmpManager->adjustManager->Init();  // the shipped configuration has no app token
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "[Kitbag][CONFIG][ADJUST] you active adjust but you forget the AppToken"));
    hub->mmpManager->Init();
    EXPECT_TRUE(hub->mmpManager->tenjinManager->service().started());
    for (auto& e : log.entries()) EXPECT_EQ(e.text.find(kSecret), std::string::npos) << e.text;

    // Removed before the relaunch so the new hub finds no key: the service must stay unstarted and
    // the warning must name the variable.
    unsetenv("SLOPESHIFT_TENJIN_API_KEY");
    LogCapture log2;
    ZVManager* keyless = Launch();
    keyless->mmpManager->Init();
    EXPECT_FALSE(keyless->mmpManager->tenjinManager->service().started());
    EXPECT_TRUE(log2.Contains(LogLevel::Warning, "TENJIN_API_KEY"));
}

// Callers continue their flow in the callback, so it has to run even when no ad can be shown. Both
// requests return false and run it before returning, the first also arms the manager, and nothing
// is added to the count of interstitials watched.
TEST_F(HubTest, WithoutAdKeysInterstitialRequestsHandControlBackAtOnce) {
    LogCapture log;
    ZVManager* hub = Launch();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Kitbag][CONFIG][Ads] not init"));
    AdsManager* ads = hub->adsManager.get();
    ASSERT_NE(ads, nullptr);
    int ran = 0;
    EXPECT_FALSE(ads->armed());
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++ran; }, -1, false));
    EXPECT_EQ(ran, 1);  // within the call
    EXPECT_TRUE(ads->armed());
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++ran; }, -1, true));
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(ads->interstitialVisible);
    EXPECT_EQ(saves.store.GetInt("INTERSTITIALS_NB1"), 0);
}

TEST_F(HubTest, TheNoConnectionNoticeShowsOfflineOnlyWhileAdsAreOn) {
    ZVManager* hub = Launch();
    NoInternetManager* notice = hub->noInternetManager.get();
    ASSERT_NE(notice, nullptr);
    engine::SceneObject* canvas = notice->canvas.get();
    ASSERT_NE(canvas, nullptr);
    EXPECT_FALSE(canvas->activeSelf());  // hidden at creation
    struct Case {
        engine::NetworkReachability net;
        int adsShow;
        bool shown;
    };
    // The first case shows the notice and the second must hide it again, so the check is seen
    // working in both directions. The third is offline with ads off, and the fourth shows that
    // carrier data counts as a connection.
    for (Case c : {Case{engine::NetworkReachability::NotReachable, 1, true},
                   Case{engine::NetworkReachability::ReachableViaLocalAreaNetwork, 1, false},
                   Case{engine::NetworkReachability::NotReachable, 0, false},
                   Case{engine::NetworkReachability::ReachableViaCarrierDataNetwork, 1, false}}) {
        engine::Network::SetReachabilityOverride(c.net);
        saves.store.SetInt("ADSSHOW1", c.adsShow);
        notice->CheckInternet();
        EXPECT_EQ(canvas->activeSelf(), c.shown) << static_cast<int>(c.net) << " ads " << c.adsShow;
    }
    // The override is static and would carry over into later tests if it were not cleared.
    engine::Network::SetReachabilityOverride(std::nullopt);
}

}  // namespace
