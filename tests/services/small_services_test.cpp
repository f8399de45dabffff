/*
 * Checks how the hub brings up the social, analytics and attribution services. The SDK objects are
 * reached through global accessors and outlive a scene, so the tests put them into a known state
 * before launching. Launch then builds the hub with a chosen social identifier, and the result is
 * read from the SDK's own state, the log or the attribution record.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "base/zv_bootstrapper.h"
#include "engine/common/log.h"
#include "engine/resources/resources.h"
#include "engine/save_store_fixture.h"
#include "engine/scene/scene.h"
#include "engine/scoped_env.h"
#include "sdk/analytics_sdk.h"
#include "sdk/social_sdk.h"
#include "services/mmp_base_manager.h"
#include "services/mmp_manager.h"
#include "services/zv_config.h"
#include "services/zv_manager.h"

using namespace engine;
using namespace zorvan::kitbag;

namespace {

class SmallServicesTest : public ::testing::Test {
protected:
    // The environment override is a member, so it holds for the whole test, including the hub's
    // start. The reset removes what an earlier test left in the social SDK; a failure must be
    // requested after it, as the failing-start test does.
    SmallServicesTest() : key("SLOPESHIFT_TENJIN_API_KEY", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345") {
        sdk::SocialSdk::Get().Reset();
    }
    // The configuration is a cached asset shared with other tests, so the identifier is swapped in
    // only for the build and put back before the first frame. Code that reads it later sees the
    // shipped value. An empty string stands for no identifier.
    ZVManager* Launch(const std::string& socialAppId) {
        auto config = Resources::Load<ZVConfig>("Config/ZVConfig");
        const std::string saved = config->socialAppId;
        config->socialAppId = socialAppId;
        SceneObject* root = game::ZVBootstrapper::ExecuteZVManager(scene);
        config->socialAppId = saved;
        scene.Frame(0.02f);
        return root ? root->GetComponent<ZVManager>() : nullptr;
    }
    ScopedEnv key;
    FreshSaveStore saves;
    LogCapture log;
    Scene scene;
};

TEST_F(SmallServicesTest, WithoutAnIdentifierTheSocialSdkStaysOffWithAWarning) {
    ASSERT_NE(Launch(""), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Kitbag][CONFIG][Facebook] not init"));
    EXPECT_FALSE(sdk::SocialSdk::Get().IsInitialized());
}

TEST_F(SmallServicesTest, TheSocialSdkCoveringTheGameFreezesItAndGivesBackTheScaleItFound) {
    ASSERT_NE(Launch("1234567890"), nullptr);
    ASSERT_TRUE(sdk::SocialSdk::Get().IsInitialized());
    EXPECT_EQ(sdk::SocialSdk::Get().activations(), 1);
    // The scale is already 0 when the cover comes, so a plain reset to 1 on uncovering would be
    // caught. The second round starts at 1 and shows that the freeze itself happens.
    scene.time.timeScale = 0;  // frozen under a full-screen ad
    sdk::SocialSdk::Get().CoverGame(true);
    sdk::SocialSdk::Get().CoverGame(false);
    EXPECT_EQ(scene.time.timeScale, 0) << "uncovering must not unfreeze the ad's pause";
    scene.time.timeScale = 1;
    sdk::SocialSdk::Get().CoverGame(true);
    EXPECT_EQ(scene.time.timeScale, 0);
    sdk::SocialSdk::Get().CoverGame(false);
    EXPECT_EQ(scene.time.timeScale, 1);
}

TEST_F(SmallServicesTest, AFailedSocialStartIsLogged) {
    sdk::SocialSdk::Get().FailNextInit();
    ASSERT_NE(Launch("1234567890"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to Initialize the Facebook SDK"));
}

TEST_F(SmallServicesTest, AnalyticsCollectionStartsOnceTheSdkIsReady) {
    // Switched off first, so that a true value afterwards can only come from the launch.
    sdk::AnalyticsSdk::Get().SetCollectionEnabled(false);
    ASSERT_NE(Launch(""), nullptr);
    EXPECT_TRUE(sdk::AnalyticsSdk::Get().collecting());
}

TEST_F(SmallServicesTest, AttributionReconnectsOnResumeAndReadsTheDeferredDeeplink) {
    ZVManager* hub = Launch("");
    ASSERT_TRUE(hub && hub->mmpManager && hub->mmpManager->tenjinManager);
    TenjinManager& tenjin = *hub->mmpManager->tenjinManager;
    // The values must be in place before Init, which starts the read. The site identifier is left
    // out on purpose and has to come back as an empty string.
    tenjin.service().SetDeferredDeeplink({{"ad_network", "organic"},
                                          {"campaign_name", "Winter"},
                                          {"deferred_deeplink_url", "slopeshift://level/12"},
                                          {"clicked_tenjin_link", "TRUE"},
                                          {"is_first_session", "yes"}});
    hub->mmpManager->Init();
    ASSERT_TRUE(tenjin.service().started());
    // The count so far is taken as the base, so the test asks for exactly one more connection per
    // resume, however many the start made.
    const int connections = tenjin.service().connections();
    scene.Pause(true);
    scene.Pause(false);
    EXPECT_EQ(tenjin.service().connections(), connections + 1);
    const AttributionRecord& record = tenjin.record();
    EXPECT_TRUE(record.is_init);
    EXPECT_EQ(record.ad_network, "organic");
    EXPECT_EQ(record.campaign_name, "Winter");
    EXPECT_EQ(record.deferred_deeplink_url, "slopeshift://level/12");
    EXPECT_TRUE(record.clicked_tenjin_link) << "\"TRUE\" lower-cased is \"true\"";
    EXPECT_FALSE(record.is_first_session) << "only \"true\" counts";
    EXPECT_EQ(record.site_id, "");
}

}  // namespace
