/*
 * Drives whole UI screens written as JSON through the path a game screen takes: text in a
 * temporary resource folder, a loaded prefab, a clone in the scene, then frames and injected taps.
 * The fixture's helpers turn reference pixels into pointer input through the `canvas` member, so
 * each test has to point it at a clone's canvas before running input against it. One test checks
 * that bindings and references inside a clone reach that clone's own objects. The other checks
 * that sizes no layout can use are logged and leave a screen that still runs.
 */
#include <gtest/gtest.h>

#include "../temp_resources.h"
#include "engine/common/log.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/carousel.h"
#include "engine/ui/carousel_content.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "ui_test_scene.h"

using namespace engine;

namespace {

// Adds nothing to the base and serves to name the suite. GoogleTest builds a new fixture for each
// test, so no scene or canvas carries over.
class UiTemplateTest : public ui_testing::UiTest {};

// An authored screen: a button whose click fills a gauge and flips a toggle, and a carousel whose
// panels come from a hidden template. Loaded, cloned twice, and each clone works on its own parts.
TEST_F(UiTemplateTest, AnAuthoredScreenLoadsClonesAndRunsItsBindings) {
    TempResources res;
    // Gauge, Sound and Fill have anchors and pivot at the lower-left corner, so their rectangle is
    // anchoredPosition plus sizeDelta: Fill covers x 100 to 500 and y 100 to 300. Strip stretches
    // over the full width and covers y 1000 to 1400. The taps below rely on these numbers.
    res.Write("Screens/Menu.json", R"({
      "name": "Menu",
      "components": [{ "type": "RectTransform" }, { "type": "Canvas", "sortingOrder": 2 }],
      "children": [
        { "name": "Gauge", "components": [
          { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
            "anchoredPosition": [100, 2000], "sizeDelta": [600, 80] },
          { "type": "Image", "color": "#FF8800", "imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0 } ] },
        { "name": "Sound", "components": [
          { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
            "anchoredPosition": [800, 2000], "sizeDelta": [100, 100] },
          { "type": "Image" }, { "type": "Toggle", "isOn": true } ] },
        { "name": "Fill", "components": [
          { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
            "anchoredPosition": [100, 100], "sizeDelta": [400, 200] },
          { "type": "Image" },
          { "type": "Button", "pressedColor": [0.5, 0.5, 0.5, 1], "onClick": [
            { "target": "Gauge#Image", "op": "SetFillAmount", "arg": 0.5 },
            { "target": "Sound#Toggle", "op": "SetIsOn", "arg": false } ] } ] },
        { "name": "Strip", "components": [
          { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
            "anchoredPosition": [0, 1000], "sizeDelta": [0, 400] },
          { "type": "Image" }, { "type": "Carousel", "content": "Strip/Content#RectTransform", "spacing": 400 } ],
          "children": [
            { "name": "Content", "components": [
              { "type": "RectTransform", "sizeDelta": [300, 400] },
              { "type": "CarouselContent", "panelTemplate": "Strip/Content/Panel" } ],
              "children": [
                { "name": "Panel", "active": false, "components": [
                  { "type": "RectTransform", "sizeDelta": [300, 400] }, { "type": "Image" } ] } ] } ] }
      ]
    })");
    // Capturing starts before the load, so an error logged while the JSON is read counts against
    // the expected zero.
    LogCapture log;
    auto prefab = Resources::LoadPrefab("Screens/Menu");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    SceneObject* first = scene.Instantiate(*prefab->root);
    SceneObject* second = scene.Instantiate(*prefab->root);
    // Both clones occupy the same place with the same sorting order, so the second is switched off
    // to leave the taps to the first.
    second->SetActive(false);
    // Tap converts its point through this canvas and dereferences it, so it must be set first.
    canvas = first->GetComponent<Canvas>();
    Frame();

    // The point (300, 200) is the middle of Fill. One click must run both onClick entries, in the
    // first clone only.
    Tap({300, 200});
    EXPECT_FLOAT_EQ(first->Find("Gauge")->GetComponent<Image>()->fillAmount, 0.5f);
    EXPECT_FALSE(first->Find("Sound")->GetComponent<Toggle>()->isOn);
    EXPECT_FLOAT_EQ(second->Find("Gauge")->GetComponent<Image>()->fillAmount, 0);
    EXPECT_TRUE(second->Find("Sound")->GetComponent<Toggle>()->isOn);

    auto* content = first->Find("Strip/Content")->GetComponent<CarouselContent>();
    auto* carousel = first->Find("Strip")->GetComponent<Carousel>();
    // The path "Strip/Content#RectTransform" must resolve to the clone's own Content, not to the
    // prefab's or the other clone's.
    EXPECT_EQ(carousel->content.get(), first->Find("Strip/Content")->GetComponent<RectTransform>());
    ASSERT_NE(content->AddPanel(0), nullptr);
    ASSERT_NE(content->AddPanel(1), nullptr);
    EXPECT_EQ(carousel->PanelAt(1)->parent(), first->Find("Strip/Content"));
    EXPECT_EQ(second->Find("Strip")->GetComponent<Carousel>()->panelCount(), 0);
    // At y 1200 the tap is inside the strip's band, and x 1024 is meant to hit panel 1 beside the
    // centred panel 0.
    Tap({1024, 1200});
    // The limit of 100 frames, 2 seconds at 0.02 each, keeps a carousel that never settles from
    // hanging the test.
    for (int i = 0; i < 100 && carousel->moving(); ++i) Frame();
    EXPECT_EQ(carousel->centeredIndex(), 1);
}

TEST_F(UiTemplateTest, ImpossibleAuthoredSizesAreReportedAndTheScreenStillRuns) {
    TempResources res;
    res.Write("Screens/Bad.json", R"({
      "name": "Bad",
      "components": [{ "type": "Canvas", "referenceResolution": [0, 2688] }],
      "children": [
        { "name": "Strip", "components": [{ "type": "Image" }, { "type": "Carousel", "spacing": 0 }] },
        { "name": "Ok", "components": [{ "type": "Image" }, { "type": "Button" }] }
      ]
    })");
    auto prefab = Resources::LoadPrefab("Screens/Bad");
    ASSERT_TRUE(prefab);
    // Capturing starts after the load, so the two reports must come from instantiating the screen.
    LogCapture log;
    SceneObject* screen = scene.Instantiate(*prefab->root);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "reference resolution"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "spacing must be above 0"));
    canvas = screen->GetComponent<Canvas>();
    Frame();
    // A reference width of 0 gives no usable ratio to the screen width, and the canvas is expected
    // to run at scale 1.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
    auto* strip = screen->Find("Strip")->GetComponent<Carousel>();
    // With no panels there is no nearest one, which is reported as -1.
    EXPECT_EQ(strip->nearestIndex(), -1);
    strip->CenterOn(3);  // nothing to centre on: no report, no crash
    EXPECT_FALSE(strip->moving());
}

}  // namespace
