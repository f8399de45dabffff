#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/common/log.h"
#include "engine/ui/button.h"
#include "engine/ui/carousel.h"
#include "engine/ui/carousel_content.h"
#include "ui_test_scene.h"

using namespace engine;

namespace {

// A carousel across the middle of the canvas: panels 300 wide, 400 apart, the centred one at
// reference x 624.
class CarouselTest : public ui_testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        MakeCanvas();
        SceneObject* strip = AddWidget("Carousel", {0, 1000, 1248, 400});
        SceneObject* content = strip->CreateChild("Content");
        auto* crt = content->AddComponent<RectTransform>();
        crt->sizeDelta = {300, 400};
        SceneObject* panel = AddWidget("Panel", {0, 0, 300, 400}, content);
        panel->GetComponent<RectTransform>()->pivot = {0.5f, 0};
        panel->SetActive(false);  // the template
        carousel = strip->AddComponent<Carousel>();
        carousel->spacing = 400;
        filler = content->AddComponent<CarouselContent>();
        filler->panelTemplate = panel;
        for (int i = 0; i < 5; ++i) filler->AddPanel(i);
        carousel->onPanelCentered.AddListener([this](int index, int before) { reports.emplace_back(index, before); });
        Frame();
    }
    void Settle() {
        for (int i = 0; i < 200 && carousel->moving(); ++i) Frame();
        ASSERT_FALSE(carousel->moving());
    }
    // A finger dragged horizontally across the strip by `dx` reference pixels in a few steps.
    void Drag(float fromX, float dx) {
        Down(0, {fromX, 1200});
        Frame();
        for (int step = 1; step <= 4; ++step) {
            Move(0, {fromX + dx * static_cast<float>(step) / 4, 1200});
            Frame();
        }
        Up(0, {fromX + dx, 1200});
        Frame();
    }
    float PanelScreenX(int position) {
        return carousel->PanelAt(position)->GetComponent<RectTransform>()->ScreenCenter().x;
    }

    Carousel* carousel = nullptr;
    CarouselContent* filler = nullptr;
    std::vector<std::pair<int, int>> reports;
};

TEST_F(CarouselTest, DragSnapsToTheNearestPanelAndReportsIt) {
    ASSERT_EQ(carousel->panelCount(), 5);
    EXPECT_FLOAT_EQ(PanelScreenX(0), ScreenOf({624, 0}).x);
    Drag(900, -520);  // 1.3 panels to the left
    Settle();
    EXPECT_EQ(carousel->centeredIndex(), 1);
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_NEAR(PanelScreenX(1), ScreenOf({624, 0}).x, 0.01f);
    // A short swipe still moves on by one; dragging past the last panel stops at it.
    Drag(700, -100);
    Settle();
    Drag(1200, -1200);
    Settle();
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{1, 0}, {2, 1}, {4, 2}}));
}

TEST_F(CarouselTest, TappingAPanelCentresIt) {
    Tap({1024, 1200});  // panel 1, one spacing to the right of the centre
    Settle();
    EXPECT_EQ(carousel->centeredIndex(), 1);
    Tap({224, 1200});  // back to panel 0
    Settle();
    Tap({624, 1200});  // the centred panel: reported again
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {0, 0}}));
    EXPECT_NEAR(PanelScreenX(0), ScreenOf({624, 0}).x, 0.01f);
}

TEST_F(CarouselTest, AButtonOnAPanelKeepsItsTapsButADragScrolls) {
    SceneObject* panel = carousel->PanelAt(1);
    auto* button = AddWidget("Buy", {0, 0, 300, 400}, panel)->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Tap({1024, 1200});
    Settle();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(reports.empty());
    Drag(1024, -400);
    Settle();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(carousel->centeredIndex(), 1);
}

TEST_F(CarouselTest, PanelsAreRebuiltByRemovingTheFrontAndAddingForAnIndex) {
    std::vector<Ref<SceneObject>> before;
    for (int i = 0; i < 5; ++i) before.emplace_back(carousel->PanelAt(i));
    EXPECT_EQ(before[3]->name, "Panel3");
    // The rebuild a respawn does: remove the front N times, then add panels 0..N-1.
    for (int i = 0; i < 5; ++i) filler->RemoveFrontPanel();
    EXPECT_EQ(carousel->panelCount(), 0);
    for (int i = 0; i < 5; ++i) {
        SceneObject* added = filler->AddPanel(i);
        EXPECT_EQ(carousel->PanelAt(i), added);  // at once, though the old ones die at the frame's end
        EXPECT_NE(added, before[static_cast<size_t>(i)].get());
    }
    Frame();
    EXPECT_EQ(carousel->panelCount(), 5);
    EXPECT_FALSE(before[0]);
    EXPECT_NEAR(PanelScreenX(4) - PanelScreenX(3), 400 * canvas->scaleFactor(), 0.01f);
    EXPECT_TRUE(reports.empty());  // rebuilding is not a selection
}

TEST_F(CarouselTest, HiddenMidDragItReturnsToTheReportedPanelAndScrollsAgainWhenShown) {
    Down(0, {900, 1200});
    Frame();
    Move(0, {500, 1200});
    Frame();
    carousel->gameObject()->SetActive(false);  // the first input of a life hides the carousel
    Up(0, {500, 1200});
    Frame();
    carousel->gameObject()->SetActive(true);
    Frame();
    EXPECT_FALSE(carousel->moving());
    EXPECT_NEAR(PanelScreenX(0), ScreenOf({624, 0}).x, 0.01f);
    Drag(900, -400);
    Settle();
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{1, 0}}));
}

TEST_F(CarouselTest, AddingWithoutATemplateIsAnErrorAndAddsNothing) {
    filler->panelTemplate = nullptr;
    LogCapture log;
    EXPECT_EQ(filler->AddPanel(5), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "panel template"));
    EXPECT_EQ(carousel->panelCount(), 5);
}

}  // namespace
