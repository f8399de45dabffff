#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/pan_gesture.h"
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
            const Vec2 ref = (g.focusPoint() - canvas->screenRect().min()) / canvas->scaleFactor();
            steps.push_back({g.state(), ref});
        });
    }
    void ExpectSteps(const std::vector<Step>& want) {
        ASSERT_EQ(steps.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(steps[i].state, want[i].state);
            EXPECT_NEAR(steps[i].focus.x, want[i].focus.x, 1e-3f);
            EXPECT_NEAR(steps[i].focus.y, want[i].focus.y, 1e-3f);
        }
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
    Move(1, {400, 400});
    Frame();
    EXPECT_EQ(pan->touchCount(), 2);
    pan->Cancel();
    Move(0, {100, 100});
    Up(0, {100, 100});
    Up(1, {400, 400});
    Frame();
    ExpectSteps({{GestureState::Possible, {200, 200}},
                 {GestureState::Began, {200, 200}},
                 {GestureState::Executing, {300, 300}},
                 {GestureState::Cancelled, {300, 300}}});
}

}  // namespace
