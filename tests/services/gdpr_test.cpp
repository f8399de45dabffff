#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/zv_bootstrapper.h"
#include "engine/platform/app_info.h"
#include "engine/save_store_fixture.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "services/gdpr_manager.h"
#include "services/zv_data_manager.h"
#include "services/zv_manager.h"

using namespace engine;
using namespace zorvan::kitbag;

namespace {

class GdprTest : public ::testing::Test {
protected:
    GdprTest() {
        SceneObject* root = game::ZVBootstrapper::ExecuteZVManager(scene);
        hub = root ? root->GetComponent<ZVManager>() : nullptr;
        scene.Frame(0.02f);
    }
    GdprManager& gdpr() { return *hub->gdprManager; }
    FreshSaveStore saves;
    Scene scene;
    ZVManager* hub = nullptr;
};

TEST_F(GdprTest, ListsTheMakerAndItsShownPartnersInOrder) {
    ASSERT_TRUE(hub && hub->gdprManager);
    ASSERT_EQ(gdpr().privacies.size(), 19u);
    EXPECT_EQ(gdpr().privacies[0].label, "Zorvan Corp");
    for (size_t i = 2; i < gdpr().privacies.size(); ++i)
        EXPECT_LT(gdpr().privacies[i - 1].label, gdpr().privacies[i].label) << "partners in alphabetical order";
    for (size_t i = 0; i < gdpr().privacies.size(); ++i)
        EXPECT_EQ(gdpr().privacies[i].display, i != 2 && i != 13 && i != 14) << "entry " << i + 1;
    const auto& buttons = gdpr().gridPrivacies->children();
    ASSERT_EQ(buttons.size(), 16u);
    EXPECT_EQ(buttons[0]->GetComponentsInChildren<Text>(true)[0]->text, "Zorvan Corp");
    EXPECT_FALSE(gdpr().IsShown());
}

TEST_F(GdprTest, AcceptAllStoresBothConsentsWhateverTheTogglesShowAndRunsTheActionOnce) {
    hub->dataManager->SetGdprAds(false);
    hub->dataManager->SetGdprAnalytics(false);
    int closed = 0;
    gdpr().Show([&] { ++closed; });
    EXPECT_TRUE(gdpr().IsShown());
    EXPECT_TRUE(gdpr().step1->activeSelf());
    EXPECT_FALSE(gdpr().togAds->isOn) << "the toggles start from the stored choices";
    gdpr().bS1Accept->Click();
    EXPECT_TRUE(hub->dataManager->GetGdprAds());
    EXPECT_TRUE(hub->dataManager->GetGdprAnalytics());
    EXPECT_FALSE(gdpr().IsShown());
    EXPECT_EQ(closed, 1);
    gdpr().bS1Accept->Click();
    EXPECT_EQ(closed, 1) << "a second close does not repeat the caller's action";
}

TEST_F(GdprTest, TheChoiceStepStoresWhatTheTogglesShow) {
    gdpr().Show(nullptr);
    gdpr().bS1No->Click();
    EXPECT_TRUE(gdpr().step2->activeSelf());
    EXPECT_FALSE(gdpr().step1->activeSelf());
    gdpr().bS2Next->Click();
    EXPECT_TRUE(gdpr().step3->activeSelf());
    gdpr().togAds->SetIsOn(false);
    gdpr().bS3Accept->Click();
    EXPECT_FALSE(hub->dataManager->GetGdprAds());
    EXPECT_TRUE(hub->dataManager->GetGdprAnalytics());
    gdpr().Show(nullptr);
    gdpr().bS1No->Click();
    gdpr().bS2Next->Click();
    gdpr().bS3Back->Click();
    EXPECT_TRUE(gdpr().step2->activeSelf()) << "back leads to the explanation";
}

TEST_F(GdprTest, TheDialogNamesTheGame) {
    gdpr().Show(nullptr);
    const std::string body = gdpr().texts[0]->text;
    EXPECT_EQ(body.find("[GAME]"), std::string::npos) << body;
    EXPECT_NE(body.find(AppInfo::ProductName()), std::string::npos) << body;
}

}  // namespace
