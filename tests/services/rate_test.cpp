/*
 * Follows the rating prompt from a finished level to the player's answer. The fixture starts the
 * hub, the tests report level results to the rate manager, and the prompt's buttons are found by
 * path in the scene and clicked. Whether the prompt may open again depends on values in the save
 * store, so the steps of the test build on each other and their order matters.
 */
#include <gtest/gtest.h>

#include "base/zv_bootstrapper.h"
#include "engine/platform/app_info.h"
#include "engine/save_store_fixture.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "sdk/rating_prompt.h"
#include "services/rate_manager.h"
#include "services/zv_config.h"
#include "services/zv_manager.h"

using namespace engine;
using namespace zorvan::kitbag;

namespace {

class RateTest : public ::testing::Test {
protected:
    RateTest() {
        SceneObject* root = game::ZVBootstrapper::ExecuteZVManager(scene);
        hub = root ? root->GetComponent<ZVManager>() : nullptr;
        scene.Frame(0.02f);
    }
    // The prompt is reached through a global accessor, so an open window is closed here to keep it
    // out of the next test.
    ~RateTest() override { sdk::RatingPrompt::Get().Close(); }
    Button* PromptButton(const char* name) {
        SceneObject* o = scene.Find(std::string("RatingPrompt/Window/") + name);
        return o ? o->GetComponent<Button>() : nullptr;
    }
    // Declared before the scene so that the fresh store is in place when the constructor builds
    // the hub, and outlives the scene.
    FreshSaveStore saves;
    Scene scene;
    ZVManager* hub = nullptr;
};

TEST_F(RateTest, AWonLevelAsksOnceADayUntilThePlayerRates) {
    ASSERT_TRUE(hub && hub->rateManager);
    RateManager& rate = *hub->rateManager;
    rate.OnGameFinished(false);
    EXPECT_FALSE(rate.IsShow()) << "a lost level never asks";
    rate.OnGameFinished(true);
    ASSERT_TRUE(rate.IsShow());
    ASSERT_NE(PromptButton("bNotNow"), nullptr);
    PromptButton("bNotNow")->Click();
    scene.Frame(0.02f);
    EXPECT_FALSE(rate.IsShow());
    rate.OnGameFinished(true);
    EXPECT_FALSE(rate.IsShow()) << "not again within a day";
    rate.Show(true);
    ASSERT_TRUE(rate.IsShow()) << "forced past the conditions";
    AppInfo::ClearOpenedURLs();
    PromptButton("bRate")->Click();
    scene.Frame(0.02f);
    EXPECT_FALSE(rate.IsShow());
    EXPECT_EQ(saves.store.GetInt(sdk::RatingPrompt::kRatedKey), 1);
    ASSERT_EQ(AppInfo::OpenedURLs().size(), 1u);
    EXPECT_EQ(AppInfo::OpenedURLs()[0], "https://zorvan.example/games/" + hub->zvConfig->GetAndroidId());
    // Overwrites the time of the showing just made, so that the day limit is not what refuses the
    // next request and the rated flag has to.
    saves.store.SetInt(sdk::RatingPrompt::kLastShownKey, 1);
    rate.OnGameFinished(true);
    EXPECT_FALSE(rate.IsShow()) << "never again once rated";
}

}  // namespace
