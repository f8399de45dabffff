/*
 * Feeds simulated touches to a pan gesture and checks which states it reports, in what order and
 * at which focus points. The fixture's listener turns every state change into a recorded step, and
 * the tests compare the whole list after running frames, so an extra or missing report fails as
 * surely as a wrong one. The last test replaces the fixture's gesture with a screen-wide one and
 * counts its beginnings instead.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/pan_gesture.h"
#include "engine/ui/selectable.h"
#include "ui_test_scene.h"

using namespace engine;

namespace {

struct Step {
    GestureState state;
    Vec2 focus;  // reference pixels
};

class PanGestureTest : public ui_testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        MakeCanvas();
        pan = AddWidget("Area", {0, 0, 1248, 1000})->AddComponent<PanGesture>();
        pan->onStateChanged.AddListener([this](PanGesture& g) {
            // Undoes the canvas offset and scale so expectations use the same units as the
            // touches: at half scale with no offset, screen (150, 150) is recorded as (300, 300).
            const Vec2 ref = (g.focusPoint() - canvas->screenRect().min()) / canvas->scaleFactor();
            steps.push_back({g.state(), ref});
        });
    }
    void ExpectSteps(const std::vector<Step>& want) {
        // A wrong count leaves the function here, which keeps the indexing below within both
        // lists.
        ASSERT_EQ(steps.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(steps[i].state, want[i].state);
            EXPECT_NEAR(steps[i].focus.x, want[i].focus.x, 1e-3f);
            EXPECT_NEAR(steps[i].focus.y, want[i].focus.y, 1e-3f);
        }
        // Lets one test check several gestures, each from an empty list.
        steps.clear();
    }
    PanGesture* pan = nullptr;
    std::vector<Step> steps;
};

TEST_F(PanGestureTest, WithoutThresholdItBeginsAtTheTouchAndEndsWhereTheFingerLifts) {
    Down(0, {300, 300});
    Frame();
    Move(0, {400, 320});
    Frame();
    Up(0, {450, 330});
    Frame();
    // The beginning is reported at the touch point, and the first move then follows as a separate
    // step.
    ExpectSteps({{GestureState::Possible, {300, 300}},
                 {GestureState::Began, {300, 300}},
                 {GestureState::Executing, {400, 320}},
                 {GestureState::Ended, {450, 330}}});
    EXPECT_EQ(pan->state(), GestureState::Idle);
}

TEST_F(PanGestureTest, AThresholdHoldsTheBeginningBackAndAShortTouchFails) {
    pan->movementThreshold = 50;
    Down(0, {300, 300});
    Frame();
    // 30 pixels from the touch is under the threshold of 50, so no step is recorded; the next
    // move, at 60, begins the pan there and not at the touch point.
    Move(0, {330, 300});
    Frame();
    Move(0, {360, 300});
    Frame();
    Move(0, {380, 300});
    Up(0, {380, 300});
    Frame();
    ExpectSteps({{GestureState::Possible, {300, 300}},
                 {GestureState::Began, {360, 300}},
                 {GestureState::Executing, {380, 300}},
                 {GestureState::Ended, {380, 300}}});
    Down(0, {300, 300});
    Move(0, {320, 300});
    Up(0, {320, 300});
    Frame();
    ExpectSteps({{GestureState::Possible, {300, 300}}, {GestureState::Failed, {320, 300}}});
}

TEST_F(PanGestureTest, TwoFingersPanAboutTheirCentreAndCancelStopsIt) {
    Down(0, {200, 200});
    Frame();
    Down(1, {400, 200});  // joins without a step of its own
    Frame();
    // The centre of (200, 200) and (400, 400) gives the focus (300, 300).
    Move(1, {400, 400});
    Frame();
    EXPECT_EQ(pan->touchCount(), 2);
    pan->Cancel();
    // After the cancel, neither moves nor lifts add steps.
    Move(0, {100, 100});
    Up(0, {100, 100});
    Up(1, {400, 400});
    Frame();
    ExpectSteps({{GestureState::Possible, {200, 200}},
                 {GestureState::Began, {200, 200}},
                 {GestureState::Executing, {300, 300}},
                 {GestureState::Cancelled, {300, 300}}});
}

TEST_F(PanGestureTest, AScreenWidePanTakesTheFingersNoWidgetHandles) {
    // The fixture's pointer dangles from here on, so only the new gesture may be used.
    scene.DestroyImmediate(pan->gameObject());
    SceneObject* o = scene.Find("Canvas")->CreateChild("Joystick");
    auto* wide = o->AddComponent<PanGesture>();
    wide->screenWide = true;
    wide->SetEnabled(false);
    wide->SetEnabled(true);  // registered on enabling
    int began = 0;
    wide->onStateChanged.AddListener([&](PanGesture& g) { began += g.state() == GestureState::Began; });
    auto* gas = AddWidget("Gas", {900, 100, 300, 300})->AddComponent<Selectable>();
    AddWidget("Decoration", {0, 2000, 1248, 200});  // an image without a handler does not stop it
    Down(0, {1000, 200});
    Frame();
    EXPECT_TRUE(gas->isPointerDown());
    EXPECT_EQ(began, 0);
    Down(1, {300, 2100});
    Frame();
    EXPECT_EQ(began, 1);
    // The finger held on the button is not counted.
    EXPECT_EQ(wide->touchCount(), 1);
    Up(1, {300, 2100});
    Frame();
    o->SetActive(false);  // hidden: the fingers go nowhere
    Down(1, {300, 1500});
    Frame();
    EXPECT_EQ(began, 1);
}

}  // namespace
