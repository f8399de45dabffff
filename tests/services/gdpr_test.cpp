/*
 * Drives the consent dialog of a launched services hub by clicking its buttons, then checks the
 * stored choices, the visible step and the on-screen layout. Each test gets its own scene and an
 * empty save store, so consents start from their defaults. The dialog moves from step 1 through
 * `bS1No` to step 2 and through `bS2Next` to step 3, and the tests have to click in that order to
 * reach a later step. The layout test walks the same path once per language and measures every
 * step after a frame has run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/zv_bootstrapper.h"
#include "engine/platform/app_info.h"
#include "engine/platform/screen.h"
#include "engine/save_store_fixture.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "services/gdpr_manager.h"
#include "services/i18n_manager.h"
#include "services/zv_data_manager.h"
#include "services/zv_manager.h"

using namespace engine;
using namespace zorvan::kitbag;

namespace {

class GdprTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the save store is already fresh when the hub is
    // cloned. The one frame lets the hub start its services before a test touches them.
    GdprTest() {
        SceneObject* root = game::ZVBootstrapper::ExecuteZVManager(scene);
        hub = root ? root->GetComponent<ZVManager>() : nullptr;
        scene.Frame(0.02f);
    }
    GdprManager& gdpr() { return *hub->gdprManager; }
    // Declared before `scene` so that it is destroyed after it: the hub never outlives the store
    // it was launched on.
    FreshSaveStore saves;
    Scene scene;
    ZVManager* hub = nullptr;
};

// Of the 19 entries, indexes 2, 13 and 14 are not displayed, which leaves 19 - 3 = 16 buttons in
// the grid. Adding or hiding a partner means changing the size, the indexes and the button count
// together.
TEST_F(GdprTest, ListsTheMakerAndItsShownPartnersInOrder) {
    ASSERT_TRUE(hub && hub->gdprManager);
    ASSERT_EQ(gdpr().privacies.size(), 19u);
    EXPECT_EQ(gdpr().privacies[0].label, "Zorvan Corp");
    // Starts at 2 because entry 0 is the maker, which stays first whatever its label; the first
    // pair compared is entries 1 and 2.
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
    // The click reaches the handler although the dialog is already closed, so the count staying at
    // 1 shows that the action was dropped after its first run.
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
    // Only the ads toggle is changed. Analytics keeps its default of on, so the two values stored
    // below differ and a mix-up between them would show.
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

// The text must have lost its `[GAME]` placeholder and contain the product name; either check
// alone would pass on a body that merely dropped the placeholder or never had one.
TEST_F(GdprTest, TheDialogNamesTheGame) {
    gdpr().Show(nullptr);
    const std::string body = gdpr().texts[0]->text;
    EXPECT_EQ(body.find("[GAME]"), std::string::npos) << body;
    EXPECT_NE(body.find(AppInfo::ProductName()), std::string::npos) << body;
}

// The window fits the step it shows, in every language: the message hugs its lines, the first
// button sits the same gap under it, and the window ends the same margin under the last button,
// so a short message leaves no empty band and a long one pushes the buttons down.
TEST_F(GdprTest, TheWindowFitsEachStepWithTheSameGapsInEveryLanguage) {
    ASSERT_TRUE(hub && hub->i18nManager && gdpr().window);
    Screen::SetSize(1080, 1920);
    // Dividing by the canvas scale makes the authored gaps comparable at whatever scale the canvas
    // picks: 140 screen pixels at scale 2 are 70 reference pixels.
    auto rectOf = [&](const SceneObject* o) {  // reference pixels, y up
        const float scale = gdpr().gameObject()->GetComponent<Canvas>()->scaleFactor();
        const Rect r = o->GetComponent<RectTransform>()->ScreenRect();
        return Rect{r.x / scale, r.y / scale, r.width / scale, r.height / scale};
    };
    // Each step: the control under its message, the gap authored above it, and its last button.
    struct Step {
        SceneObject* step;
        SceneObject* first;
        float gap;
        SceneObject* last;
    };
    // Step 3 begins with a toggle instead of a button, and its authored gap is 30 rather than 70.
    const Step steps[] = {{gdpr().step1.get(), gdpr().bS1Accept->gameObject(), 70, gdpr().bS1No->gameObject()},
                          {gdpr().step2.get(), gdpr().bS2Accept->gameObject(), 70, gdpr().bS2Next->gameObject()},
                          {gdpr().step3.get(), gdpr().togAnalytics->gameObject(), 30, gdpr().bS3Back->gameObject()}};
    float heights[2][3] = {};
    for (int l = 0; l < 2; ++l) {
        const std::string lang = l == 0 ? "EN" : "FR";
        hub->i18nManager->SetLanguage(lang);
        // From the second language on, the dialog is still open at step 3; showing it again has to
        // lead back to step 1, which the active check below confirms.
        gdpr().Show(nullptr);
        for (int i = 0; i < 3; ++i) {
            if (i == 1) gdpr().bS1No->Click();
            if (i == 2) gdpr().bS2Next->Click();
            // The frame lets the layout settle after the step change; without it the rectangles
            // could still be those of the previous step.
            scene.Frame(0.02f);
            const Step& s = steps[i];
            ASSERT_TRUE(s.step->activeSelf());
            const SceneObject* body = s.step->Find("tBody");
            const Rect b = rectOf(body), f = rectOf(s.first), e = rectOf(s.last),
                       w = rectOf(gdpr().window->gameObject());
            const std::string where = lang + ", step " + std::to_string(i + 1);
            EXPECT_NEAR(b.height, body->GetComponent<Text>()->renderedSize().y, 8)
                << where << ": the message hugs its lines";
            // With y up, `b.y` is the bottom of the message and `f.y + f.height` the top of the
            // control. A message ending at 500 over a button at y 330 with height 100 leaves 500 -
            // 430 = 70.
            EXPECT_NEAR(b.y - (f.y + f.height), s.gap, 1) << where << ": gap under the message";
            EXPECT_NEAR(e.y - w.y, gdpr().windowPadding, 1) << where << ": margin under the last button";
            EXPECT_LE(w.height, gdpr().gameObject()->GetComponent<Canvas>()->safeArea().height)
                << where << ": the window fits the screen's safe area";
            heights[l][i] = w.height;
        }
    }
    // For a third step 900 high, the first must stay under 500. A window of one fixed height would
    // pass neither this check nor the next.
    EXPECT_LT(heights[0][0], heights[0][2] / 1.8f) << "the first step is far shorter than the choices";
    EXPECT_GT(heights[1][1], heights[0][1] + 40) << "the longer French explanation takes more room";
}

}  // namespace
