/*
 * Drives the ad service of a cloned hub against a simulated ad network, checking when ads may
 * appear, what is frozen and restored around them, and what is counted, recorded and logged. The
 * fixture edits the shared configuration, launches a scene and steps it frame by frame. Tests then
 * request ads, press buttons in the network's overlay or raise mediation events directly, and read
 * the outcome from the service, the save store and the analytics recorder. A relaunch replaces the
 * scene and hub but keeps configuration and saved values, so settings that matter at start are
 * changed before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/zv_bootstrapper.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/common/log.h"
#include "engine/platform/app_info.h"
#include "engine/reflection/type_registry.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"
#include "engine/save_store_fixture.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "sdk/analytics_sdk.h"
#include "sdk/rating_prompt.h"
#include "sdk/test_ad_network.h"
#include "services/ads.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"
#include "services/gdpr_manager.h"
#include "services/rate_manager.h"
#include "services/sound_manager.h"
#include "services/zv_config.h"
#include "services/zv_data_manager.h"
#include "services/zv_manager.h"

using namespace engine;
using namespace zorvan::kitbag;
using sdk::AdFormat;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Member order matters here: the save store is built first and destroyed last, and config has to
// be loaded before saved, whose initialiser copies from it.
class AdsTest : public ::testing::Test {
public:
    // The fields of the configuration these tests change.
    struct Saved {
        // The constructor fills this struct by position, so the order must match there. A field
        // that a test starts to change belongs here, in the constructor and in the destructor, or
        // its value stays in the shared asset for later tests.
        std::string AndroidInterstitial, AndroidRewarded, AndroidBanner;
        float InterstitialInterval;
        bool rewardedResetDelay, BannerDisplayOnInit;
        int activeLogs;
        sdk::TestAdNetworkSettings testAdNetwork;
    };
    AdsTest()
        : config(Resources::Load<ZVConfig>("Config/ZVConfig")),
          saved{config->AndroidInterstitial,  config->AndroidRewarded,    config->AndroidBanner,
                config->InterstitialInterval, config->rewardedResetDelay, config->BannerDisplayOnInit,
                config->activeLogs,           config->testAdNetwork} {
        config->AndroidInterstitial = "inter-unit";
        config->AndroidRewarded = "rewarded-unit";
        config->AndroidBanner = "banner-unit";
        config->InterstitialInterval = 20;
        // Back to the defaults, then two overrides: loads answer after 0.1 s, well inside the 0.5
        // s that Launch runs, and a rewarded ad needs 3 s to count as watched.
        config->testAdNetwork = {};
        config->testAdNetwork.loadLatency = 0.1f;
        config->testAdNetwork.rewardedDuration = 3;
        saves.store.SetInt("LEVEL_PLAYED1", 1);  // past the first level, as on most runs
        analytics()->Clear();
        AppInfo::SetRecordOpenedURLs(true);
        AppInfo::ClearOpenedURLs();
    }
    // The hub's configuration is the cached asset: put back what a test changed.
    ~AdsTest() override {
        // The scene goes before the configuration is put back, so the hub never runs on
        // half-restored values. The ads pointer leads into that scene and is dropped first.
        ads = nullptr;
        scene.reset();
        config->AndroidInterstitial = saved.AndroidInterstitial;
        config->AndroidRewarded = saved.AndroidRewarded;
        config->AndroidBanner = saved.AndroidBanner;
        config->InterstitialInterval = saved.InterstitialInterval;
        config->rewardedResetDelay = saved.rewardedResetDelay;
        config->BannerDisplayOnInit = saved.BannerDisplayOnInit;
        config->activeLogs = saved.activeLogs;
        config->testAdNetwork = saved.testAdNetwork;
    }

    // One launch: the hub is cloned, the SDK starts and every placement has loaded.
    AdsManager* Launch() {
        // The old scene is destroyed before the new one is built; a plain assignment would
        // construct the new one while the previous hub was still alive.
        ads = nullptr;
        scene.reset();
        scene = std::make_unique<Scene>();
        SceneObject* hub = game::ZVBootstrapper::ExecuteZVManager(*scene);
        ads = hub ? hub->GetComponent<ZVManager>()->adsManager.get() : nullptr;
        Run(0.5f);
        return ads;
    }
    // Steps whole frames until the time is reached. The 1e-4 margin absorbs float error in the
    // summed t, so Run(0.5f) gives 30 frames and Run(kFrame) gives one. With a time scale of 0 the
    // frames still run while game time stays put.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) scene->Frame(kFrame);
    }
    // Needs a Launch with the test network as mediation, since the cast result is dereferenced
    // directly. Ask again after a relaunch instead of keeping the reference.
    sdk::TestAdNetwork& network() { return *dynamic_cast<sdk::TestAdNetwork*>(ads->mediation()); }
    // Ready for an interstitial: armed, cool-down over.
    void ArmAndCoolDown(bool waitCoolDown = true) {
        // The first request of a run shows nothing and only arms the service. The extra 0.1 s
        // takes the cool-down past zero: 20.1 s of frames for the fixture's 20.
        ads->ShowInterstitial(nullptr, -1, false);
        if (waitCoolDown) Run(config->InterstitialInterval + 0.1f);
    }
    Button* OverlayButton(const char* path) {
        SceneObject* o = network().overlay()->Find(path);
        return o ? o->GetComponent<Button>() : nullptr;
    }
    // The click takes effect through later frames, hence the two at the end. A failed ASSERT_NE
    // returns from this helper only; the calling test goes on with the failure recorded.
    void Tap(const char* path) {
        Button* b = OverlayButton(path);
        ASSERT_NE(b, nullptr) << path;
        b->Click();
        Run(2 * kFrame);
    }
    // The sound service's music, started as the game starts it.
    void PlayMusic() { ZVManager::instance->soundManager->PlayMusic("main_theme"); }
    bool MusicPlaying() const {
        AudioSource* channel = ZVManager::instance->soundManager->musicChannel();
        return channel && channel->isPlaying();
    }
    bool MusicPaused() const {
        AudioSource* channel = ZVManager::instance->soundManager->musicChannel();
        return channel && channel->isPaused();
    }
    bool Shown(const Ref<Image>& image) const { return image && image->gameObject()->activeInHierarchy(); }
    static sdk::AnalyticsRecorder* analytics() { return sdk::AnalyticsRecorder::Installed(); }
    // Format, network name and country together form the key for small amounts, as in
    // INTERTestNetworkUS, so another network name gives a separate sum.
    static sdk::AdInfo Revenue(double usd, const std::string& network = "TestNetwork") {
        sdk::AdInfo info;
        info.adUnitIdentifier = "inter-unit";
        info.adFormat = "INTER";
        info.networkName = network;
        info.revenue = usd;
        return info;
    }

    FreshSaveStore saves;
    std::shared_ptr<ZVConfig> config;
    Saved saved;
    std::unique_ptr<Scene> scene;
    AdsManager* ads = nullptr;
};

// Each case starts with the conditions met, breaks at most one and asks twice, plain and forced.
// The two answers differ only for the running cool-down, so forcing waives that and nothing else.
TEST_F(AdsTest, PacingAsksEveryConditionAndForceSkipsOnlyTheCoolDown) {
    struct Case {
        const char* what;
        // Null marks the cool-down case: the loop reads it to skip the wait. The case that changes
        // nothing therefore needs an empty lambda, not nullptr.
        std::function<void(AdsTest&)> change;
        bool expected, forced;
    };
    const std::vector<Case> cases = {
        {"all met", [](AdsTest&) {}, true, true},
        {"not armed", [](AdsTest& t) { t.Launch(); }, false, false},
        {"ads switched off", [](AdsTest& t) { t.saves.store.SetInt("ADSSHOW1", 0); }, false, false},
        {"cool-down running", nullptr, false, true},
        {"rating prompt up", [](AdsTest&) { ZVManager::instance->rateManager->Show(true); }, false, false},
        {"in a level", [](AdsTest& t) { t.ads->isPlaying = [] { return true; }; }, false, false},
        {"no level played yet", [](AdsTest& t) { t.saves.store.SetInt("LEVEL_PLAYED1", 0); }, false, false},
        {"no ad ready",
         [](AdsTest& t) {
             // Showing through the network uses up the loaded ad behind the service's back. The
             // 0.05 s that follow are under the 0.1 s load latency, so no replacement can be
             // ready.
             t.network().Show(AdFormat::Interstitial, "inter-unit");
             t.Run(0.05f);
         },
         false, false},
    };
    for (const Case& c : cases) {
        // Some cases write ADSSHOW1 or LEVEL_PLAYED1; without this reset their values would decide
        // the cases after them.
        saves.store.DeleteAll();
        saves.store.SetInt("LEVEL_PLAYED1", 1);
        Launch();
        ArmAndCoolDown(c.change != nullptr);
        if (c.change) c.change(*this);
        EXPECT_EQ(ads->IsInterstitial(false), c.expected) << c.what;
        EXPECT_EQ(ads->IsInterstitial(true), c.forced) << c.what << " (forced)";
        // The prompt is reached through a static accessor, apart from the hub, so it is closed
        // here for the cases after the rating one.
        sdk::RatingPrompt::Get().Close();
    }

    config->AndroidInterstitial.clear();  // no key: the placement stays off
    Launch();
    ArmAndCoolDown();
    EXPECT_FALSE(ads->placementEnabled(AdPlacement::Interstitial));
    EXPECT_FALSE(ads->IsInterstitial(true));
}

// Launch uses 0.5 s of the 2 s interval, and 1.6 s at time scale 0 finish it. With an ad ready and
// the cool-down over, the request is still refused because the service was not armed, yet the
// action runs at once so the caller can continue.
TEST_F(AdsTest, TheFirstRequestOfARunOnlyArmsAndTheCoolDownRunsOnRealTime) {
    config->InterstitialInterval = 2;
    Launch();
    EXPECT_GT(ads->delayInterstitial(), 1);
    // Game time frozen: the cool-down still counts down.
    scene->time.timeScale = 0;
    Run(1.6f);
    EXPECT_LE(ads->delayInterstitial(), 0);
    scene->time.timeScale = 1;
    ASSERT_TRUE(network().IsReady(AdFormat::Interstitial, "inter-unit"));
    int ran = 0;
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++ran; }, -1, false));
    EXPECT_EQ(ran, 1);  // within the call
    EXPECT_TRUE(ads->armed());
}

TEST_F(AdsTest, AnInterstitialFreezesTimeAndMusicAndHandsBackAfterItsCloseButton) {
    Launch();
    PlayMusic();
    ASSERT_TRUE(MusicPlaying());
    ArmAndCoolDown();
    // A scale other than 1 tells restoring the earlier value apart from resetting it to 1.
    scene->time.timeScale = 0.5f;
    struct Seen {
        float scale;
        bool visible;
        int count;
    };
    std::vector<Seen> atShow;
    // State is copied inside the event because, two frames later, the saved count has already
    // moved from 0 to 1.
    ads->onAdShow.AddListener([&](AdPlacement p) {
        if (p == AdPlacement::Interstitial)
            atShow.push_back(
                {scene->time.timeScale, ads->interstitialVisible, saves.store.GetInt("INTERSTITIALS_NB1")});
    });
    int ran = 0;
    float scaleInAction = -1, delayInAction = -1;
    bool musicInAction = false, coverInAction = true;
    ASSERT_TRUE(ads->ShowInterstitial(
        [&] {
            ++ran;
            scaleInAction = scene->time.timeScale;
            delayInAction = ads->delayInterstitial();
            musicInAction = MusicPlaying();
            coverInAction = Shown(ads->iInterstitial);
        },
        0, false));
    EXPECT_TRUE(Shown(ads->iInterstitial));  // delai 0: the cover, then the ad at once
    EXPECT_TRUE(MusicPaused());
    Run(2 * kFrame);
    ASSERT_EQ(atShow.size(), 1u);
    EXPECT_EQ(atShow[0].scale, 0);  // frozen before the analytics hear of it
    EXPECT_TRUE(atShow[0].visible);
    EXPECT_EQ(atShow[0].count, 0);  // counted after
    EXPECT_EQ(saves.store.GetInt("INTERSTITIALS_NB1"), 1);
    // The session counts the display and records the paid impression.
    SessionData& session = ZVManager::instance->analyticsManager->GetSession();
    EXPECT_EQ(session.events["interstitial_show"], 1);
    ASSERT_EQ(session.ads_interstitial.size(), 1u);
    EXPECT_FLOAT_EQ(session.ads_interstitial[0].revenue, 0.004f);
    EXPECT_EQ(session.ads_interstitial[0].ad_unit_id, "inter-unit");

    double gameTime = scene->time.time;
    Run(2);
    EXPECT_EQ(scene->time.time, gameTime);  // game time stands still under the ad
    EXPECT_FALSE(OverlayButton("Interstitial/bClose")->IsInteractable());  // not before its countdown
    OverlayButton("Interstitial/bClose")->Click();
    Run(0.1f);
    EXPECT_EQ(ran, 0);
    // With the two frames and 2.1 s before, this takes the ad just past 5 s, when the close button
    // responds.
    Run(3);  // 5 s in all
    Tap("Interstitial/bClose");
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(scaleInAction, 0.5f);  // restored before the action runs
    EXPECT_TRUE(musicInAction);
    EXPECT_FALSE(coverInAction);
    EXPECT_LE(delayInAction, 0);  // the cool-down restarts after the action
    // Of the two frames Tap runs, one restarts the cool-down at 20 s and the other has already
    // counted itself off.
    EXPECT_FLOAT_EQ(ads->delayInterstitial(), 20 - kFrame);
    EXPECT_FALSE(ads->interstitialVisible);
    scene->time.timeScale = 1;
}

// A negative delay shows the ad without a cover, 0 brings cover and ad together, and a positive
// one keeps the cover up for that long first. For 2, the ad is absent after 1.9 s and visible
// after 2.05 s.
TEST_F(AdsTest, TheDelayDecidesTheCoverAndWhenTheAdComes) {
    struct Case {
        float delai;
        bool cover;
        float wait;
    };  // wait: game seconds before the ad
    for (Case c : {Case{-1, false, 0}, Case{0, true, 0}, Case{2, true, 2}}) {
        Launch();
        ArmAndCoolDown();
        ASSERT_TRUE(ads->ShowInterstitial(nullptr, c.delai, false)) << c.delai;
        EXPECT_EQ(Shown(ads->iInterstitial), c.cover) << c.delai;
        if (c.wait > 0) {
            float angle = ads->iLoader->transform().localRotation().ZAngle();
            Run(c.wait - 0.1f);
            EXPECT_FALSE(ads->interstitialVisible) << c.delai;
            EXPECT_NE(ads->iLoader->transform().localRotation().ZAngle(), angle);  // the spinner turns
        }
        Run(0.15f);
        EXPECT_TRUE(ads->interstitialVisible) << c.delai;
        scene->time.timeScale = 1;
    }
}

// Events are raised by hand to imitate a network that repeats itself. Saving the time scale again
// on the second displayed event would store the frozen 0, and closing would then restore 0 instead
// of 1. The second hidden event must find the action already used.
TEST_F(AdsTest, RepeatedDisplayedAndHiddenEventsRestoreTimeAndRunTheActionOnce) {
    Launch();
    ArmAndCoolDown();
    int ran = 0;
    ASSERT_TRUE(ads->ShowInterstitial([&] { ++ran; }, -1, false));
    Run(2 * kFrame);
    sdk::AdEvents& ev = ads->mediation()->events(AdFormat::Interstitial);
    ev.displayed.Invoke("inter-unit", {});  // a second "displayed" while frozen
    ev.hidden.Invoke("inter-unit", {});
    ev.hidden.Invoke("inter-unit", {});
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(scene->time.timeScale, 1);

    int rewards = 0;
    Run(0.5f);
    ASSERT_TRUE(ads->ShowRewarded([&](bool) { ++rewards; }));
    Run(2 * kFrame);
    sdk::AdEvents& rev = ads->mediation()->events(AdFormat::Rewarded);
    rev.hidden.Invoke("rewarded-unit", {});
    rev.hidden.Invoke("rewarded-unit", {});
    EXPECT_EQ(rewards, 1);
}

// The callback's argument says whether the ad ran its 3 s, and it arrives on closing, not at the
// end of playback. Closing after 1 s gives false; closing after 3.2 s gives true.
TEST_F(AdsTest, ARewardIsGrantedOnlyWhenTheAdRanToItsEnd) {
    Launch();
    std::vector<bool> results;
    auto record = [&](bool granted) { results.push_back(granted); };

    ASSERT_TRUE(ads->IsRewardBasedVideo());
    ASSERT_TRUE(ads->ShowRewarded(record));
    Run(1);
    EXPECT_TRUE(ads->rewardedVisible);
    EXPECT_EQ(scene->time.timeScale, 0);
    Tap("Rewarded/bClose");  // closed early: forfeited
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results.back());
    EXPECT_EQ(scene->time.timeScale, 1);

    Run(0.5f);
    ASSERT_TRUE(ads->ShowRewarded(record));
    Run(3.2f);  // the whole progress bar
    EXPECT_TRUE(results.size() == 1u);  // nothing before the player closes it
    Tap("Rewarded/bClose");
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results.back());
    // Displays are counted, not rewards: the forfeited ad is one of the two.
    EXPECT_EQ(saves.store.GetInt("REWARDEDS_NB1"), 2);

    // Nothing ready (the next one is still loading): false at once, nothing paused.
    EXPECT_FALSE(ads->ShowRewarded(record));
    // Tap took about 0.03 s of the 0.1 s load latency, so no ad was ready. The refused call still
    // invoked the callback before returning.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_FALSE(results.back());
    EXPECT_EQ(scene->time.timeScale, 1);
}

// A display failure is not known at the call: ShowInterstitial returns true and the failure
// arrives in a later frame. It then has to undo what the request started (cover, music, time
// scale), run the action once and start one new load, while the saved display count stays 0.
TEST_F(AdsTest, AFailedDisplayHandsControlBackAndLoadsAgain) {
    config->testAdNetwork.displayFailure = true;
    Launch();
    PlayMusic();
    ArmAndCoolDown();
    int ran = 0;
    int loads = network().loadsStarted(AdFormat::Interstitial);
    ASSERT_TRUE(ads->ShowInterstitial([&] { ++ran; }, 0, false));
    EXPECT_EQ(ran, 0);
    Run(2 * kFrame);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(Shown(ads->iInterstitial));
    EXPECT_TRUE(MusicPlaying());
    EXPECT_EQ(scene->time.timeScale, 1);
    EXPECT_EQ(network().loadsStarted(AdFormat::Interstitial), loads + 1);
    EXPECT_EQ(saves.store.GetInt("INTERSTITIALS_NB1"), 0);

    std::vector<bool> results;
    ASSERT_TRUE(ads->ShowRewarded([&](bool granted) { results.push_back(granted); }));
    Run(2 * kFrame);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0]);
    EXPECT_TRUE(MusicPlaying());
}

// Covers a load error and an empty fill. The first answer came at 0.1 s, so the retry is due near
// 2.1 s: at 1.9 s there is no new load, at 2.3 s exactly one. The retry fails too, so no ad
// becomes ready.
TEST_F(AdsTest, FailedLoadsRetryAfterTwoSecondsOfGameTime) {
    for (bool noFill : {false, true}) {
        config->testAdNetwork.loadFailure = !noFill;
        config->testAdNetwork.fillRate = noFill ? 0 : 1;
        Launch();  // first loads answered by now
        int first = network().loadsStarted(AdFormat::Rewarded);
        Run(1.4f);  // the first answer came at 0.1 s
        EXPECT_EQ(network().loadsStarted(AdFormat::Rewarded), first) << noFill;
        Run(0.4f);
        EXPECT_EQ(network().loadsStarted(AdFormat::Rewarded), first + 1) << noFill;
        EXPECT_FALSE(ads->IsRewardBasedVideo());
    }
}

// The cool-down restarts when either the configuration or the override asks for it. The override
// can switch the restart on, but False does not cancel a configured true, as the last row shows.
TEST_F(AdsTest, ClosingARewardedAdRestartsTheCoolDownOnlyWhenTheRulesSaySo) {
    struct Case {
        bool configured;
        RewardedResetDelayOverride override;
        bool restarts;
    };
    for (Case c :
         {Case{false, RewardedResetDelayOverride::NoOverride, false},
          Case{false, RewardedResetDelayOverride::False, false}, Case{false, RewardedResetDelayOverride::True, true},
          Case{true, RewardedResetDelayOverride::NoOverride, true},
          Case{true, RewardedResetDelayOverride::False, true}}) {
        config->rewardedResetDelay = c.configured;
        Launch();
        ads->rewardedResetDelayOverride = c.override;
        // Together with Launch's 0.5 s this outlasts the 20 s interval, so a value above 19 after
        // closing can come only from a restart. Closing at 0.2 s also shows that no earned reward
        // is needed.
        Run(config->InterstitialInterval);
        ASSERT_LE(ads->delayInterstitial(), 0);
        ASSERT_TRUE(ads->ShowRewarded(nullptr));
        Run(0.2f);
        Tap("Rewarded/bClose");
        EXPECT_EQ(ads->delayInterstitial() > 19, c.restarts) << c.configured << " " << static_cast<int>(c.override);
    }
}

// Small payments are summed per key in the save store, and a sum leaves as one ad_impression when
// it is large enough. Here 0.00004 waits, 0.00007 brings its key to 0.00011, which is reported and
// removed, and the other network's 0.00002 stays. A payment of 0.0001 goes out by itself.
TEST_F(AdsTest, SmallRevenuesWaitUnderTheirKeyUntilTheyReachATenthOfACent) {
    config->BannerDisplayOnInit = false;  // no banner impressions in between
    Launch();
    std::vector<AdData> records;
    ads->onAdRecord.AddListener([&](AdPlacement p, const AdData& d) {
        if (p == AdPlacement::Interstitial) records.push_back(d);
    });
    sdk::AdEvents& ev = ads->mediation()->events(AdFormat::Interstitial);
    analytics()->Clear();

    ev.revenuePaid.Invoke("inter-unit", Revenue(0.00004));
    EXPECT_EQ(analytics()->Count("ad_impression"), 0);
    EXPECT_EQ(saves.store.GetString("EMBER_REVENUE1"), R"({"INTERTestNetworkUS":4e-05})");
    ev.revenuePaid.Invoke("inter-unit", Revenue(0.00002, "OtherNetwork"));  // a key of its own
    ev.revenuePaid.Invoke("inter-unit", Revenue(0.00007));
    ASSERT_EQ(analytics()->Count("ad_impression"), 1);
    const sdk::AnalyticsEvent& e = analytics()->events().back();
    EXPECT_DOUBLE_EQ(e.params["value"].get<double>(), 0.00011);
    // Names are gathered in iteration order, so the comparison fixes the order of the parameters
    // as well.
    std::vector<std::string> names;
    for (auto& [k, v] : e.params.items()) names.push_back(k);
    EXPECT_EQ(names,
              (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"}));
    EXPECT_EQ(e.params["ad_platform"], "AppLovin");
    EXPECT_EQ(e.params["ad_source"], "TestNetwork");
    EXPECT_EQ(e.params["ad_unit_name"], "inter-unit");
    EXPECT_EQ(e.params["ad_format"], "INTER");
    EXPECT_EQ(e.params["currency"], "USD");
    EXPECT_EQ(saves.store.GetString("EMBER_REVENUE1"), R"({"INTEROtherNetworkUS":2e-05})");

    ev.revenuePaid.Invoke("inter-unit", Revenue(0.0001));  // reported at once
    EXPECT_EQ(analytics()->Count("ad_impression"), 2);
    EXPECT_DOUBLE_EQ(analytics()->events().back().params["value"].get<double>(), 0.0001);

    ASSERT_EQ(records.size(), 4u);  // every impression is recorded, small or not
    EXPECT_FLOAT_EQ(records[0].revenue, 0.00004f);
    EXPECT_EQ(records[0].country_code, "US");
    EXPECT_EQ(records[0].network_name, "TestNetwork");

    // The pending amounts survive a restart.
    Launch();
    EXPECT_DOUBLE_EQ(ads->tooSmallRevenues().at("INTEROtherNetworkUS"), 0.00002);
}

// HideBanner(false) is only a request to show: the saved ads flag can overrule it. The network's
// banner and the hub's own image are separate objects that have to agree, so both are checked.
TEST_F(AdsTest, TheBannerFollowsItsRequestsAndTheAdsFlag) {
    Launch();
    EXPECT_TRUE(network().bannerShown());  // shown on init by the configuration
    EXPECT_TRUE(Shown(ads->iBanner));
    ads->HideBanner(true);
    EXPECT_FALSE(network().bannerShown());
    EXPECT_FALSE(Shown(ads->iBanner));
    saves.store.SetInt("ADSSHOW1", 0);
    ads->HideBanner(false);  // ads switched off: stays hidden
    EXPECT_FALSE(network().bannerShown());
    EXPECT_FALSE(Shown(ads->iBanner));

    config->AndroidBanner.clear();
    LogCapture log;
    Launch();
    ads->HideBanner(false);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Kitbag][CONFIG][Ads] not init"));
}

// DisplayGDPR takes one of two routes, depending on the consent state the network reports. Opened
// addresses add up over both launches, so a final count of 1 shows that the second call opened the
// dialog and no page.
TEST_F(AdsTest, ThePrivacyEntryOpensTheDialogWhenOneAppliesElseThePolicyPage) {
    Launch();  // the test network reports that no consent dialog applies
    ads->DisplayGDPR();
    ASSERT_EQ(AppInfo::OpenedURLs().size(), 1u);
    EXPECT_EQ(AppInfo::OpenedURLs()[0], config->DATA_PRIVACY_URL);

    config->testAdNetwork.consentDialogState = 1;
    Launch();
    GdprManager* dialog = ZVManager::instance->gdprManager.get();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(ads->hasDataPrivacy());
    EXPECT_TRUE(network().consent());
    ads->DisplayGDPR();
    Run(kFrame);
    ASSERT_TRUE(dialog->IsShown());
    EXPECT_FALSE(network().bannerShown());  // out of the dialog's way
    // The player refuses personalised ads in the choice step.
    dialog->bS1No->Click();
    dialog->bS2Next->Click();
    dialog->togAds->SetIsOn(false);
    dialog->bS3Accept->Click();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_TRUE(network().bannerShown());
    EXPECT_FALSE(network().consent());  // the new choice reached the SDK
    EXPECT_EQ(AppInfo::OpenedURLs().size(), 1u);
}

// A filler key goes in through the environment with mediation logging switched on, and no captured
// line may contain it. The second launch runs without the variable and has to warn that the key is
// absent.
TEST_F(AdsTest, TheSdkKeyIsReadFromTheMachineAndNeverLogged) {
    const std::string secret(86, 'k');
    setenv("SLOPESHIFT_ADS_SDK_KEY", secret.c_str(), 1);
    {
        LogCapture log;
        config->activeLogs = ZVLogCategories::AdsMediation;
        Launch();
        config->activeLogs = saved.activeLogs;
        EXPECT_TRUE(network().keySet());
        for (auto& e : log.entries()) EXPECT_EQ(e.text.find(secret), std::string::npos) << e.text;
    }
    // The environment belongs to the whole process, so the variable must go before the next
    // launch. The checks above are EXPECTs, which do not leave the test, so this line is reached
    // after a failed one too.
    unsetenv("SLOPESHIFT_ADS_SDK_KEY");
    LogCapture log;
    Launch();
    EXPECT_FALSE(network().keySet());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ADS_SDK_KEY"));
}

}  // namespace

namespace {

// Allows 0.08 per channel, about 20 of 255 steps, for small rendering differences; alpha is
// ignored.
bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.08f && std::abs(a.g - b.g) < 0.08f && std::abs(a.b - b.b) < 0.08f;
}

// Reads pixels of a captured frame, because draw order shows only there. At 1.5 of 3 s the bar is
// half filled: x = 400 lies in the filled part and x = 900 beyond it.
TEST_F(AdsTest, TheRewardedAdIsDrawnOverEverythingWithItsProgress) {
    Launch();
    ASSERT_TRUE(ads->ShowRewarded(nullptr));
    Run(1.5f);  // half of its 3 seconds
    std::string error;
    auto frame = RenderSystem::Of(*scene).CaptureFrame(&error);
    ASSERT_TRUE(frame) << error;
    frame->SavePng(::testing::TempDir() + "rewarded_ad.png", error);
    // Reference pixels (1248 x 2688, y from the top) to the picture's pixels.
    const float k = std::min(frame->width() / 1248.0f, frame->height() / 2688.0f);
    // The picture is centred vertically. In a 1248 x 2888 frame k is 1 and top is 100, so
    // reference point (400, 120) is read at (400, 220).
    const float top = (frame->height() - 2688 * k) / 2;
    auto at = [&](float x, float y) { return frame->GetPixel(static_cast<int>(x * k), static_cast<int>(top + y * k)); };
    const Color barYellow{1, 0xD2 / 255.0f, 0x3F / 255.0f, 1};
    EXPECT_TRUE(Near(at(400, 120), barYellow));  // the run part of the progress bar
    EXPECT_FALSE(Near(at(900, 120), barYellow));  // the part still to run
    EXPECT_LT(at(1185, 120).r, 0.3f);  // the dark close button, top right
    // Asserted first, since with no banner on screen the pixel check after it would prove nothing
    // about draw order.
    ASSERT_TRUE(network().bannerShown());
    EXPECT_FALSE(Near(at(624, 2688 - 60), Color::White()));  // the banner is under the full-screen ad
}

}  // namespace

namespace {

// While waiting, the button is parked to the left by about kHiddenOffset and the video player is
// inactive. One frame after Play it stands at x = 0 with the video active, needRequesting set and
// willShow cleared.
TEST_F(AdsTest, TheCrossPromotionBoxWaitsOffScreenUntilPlay) {
    Launch();
    Ads* box = BaseManager::crossPromo();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->button);
    EXPECT_LE(box->button->transform().localPosition().x, -Ads::kHiddenOffset + 1);
    EXPECT_FALSE(box->videoPlayer->activeSelf());
    box->Play();
    Run(kFrame);
    EXPECT_NEAR(box->button->transform().localPosition().x, 0, 1e-3);
    EXPECT_TRUE(box->videoPlayer->activeSelf());
    EXPECT_TRUE(box->needRequesting());
    EXPECT_FALSE(box->willShow());
}

}  // namespace
