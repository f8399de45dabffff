#include <gtest/gtest.h>

#include "engine/ui/joystick.h"
#include "engine/ui/selectable.h"
#include "ui_test_scene.h"

using namespace engine;

namespace {

// A stick of radius 200 reference pixels centred at (300, 300), its knob anchored at the centre.
class JoystickTest : public ui_testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        MakeCanvas();
        SceneObject* base = AddWidget("Stick", {100, 100, 400, 400});
        SceneObject* knob = base->CreateChild("Knob");
        knob->AddComponent<RectTransform>()->sizeDelta = {80, 80};
        knob->AddComponent<Image>()->raycastTarget = false;
        stick = base->AddComponent<Joystick>();
        stick->handle = knob->GetComponent<RectTransform>();
    }
    void ExpectValue(Vec2 want) {
        EXPECT_NEAR(stick->horizontal(), want.x, 1e-4f);
        EXPECT_NEAR(stick->vertical(), want.y, 1e-4f);
        EXPECT_NEAR(stick->handle->anchoredPosition.x, want.x * 200, 1e-2f);
        EXPECT_NEAR(stick->handle->anchoredPosition.y, want.y * 200, 1e-2f);
    }
    Joystick* stick = nullptr;
};

TEST_F(JoystickTest, ATouchDragGivesValuesInTheUnitCircleAndReleaseRecentres) {
    Down(3, {500, 300});  // at the right edge
    Frame();
    ExpectValue({1, 0});
    Move(3, {300, 400});  // the smallest movement already counts
    Frame();
    ExpectValue({0, 0.5f});
    Move(3, {900, 900});  // far outside: full deflection in that direction
    Frame();
    ExpectValue({0.70710677f, 0.70710677f});
    stick->Release();
    ExpectValue({0, 0});
    Move(3, {500, 300});  // the released finger no longer steers
    Frame();
    ExpectValue({0, 0});
    Up(3, {500, 300});
    Frame();
    EXPECT_FALSE(stick->touched());
}

TEST_F(JoystickTest, AxesAndDeadZoneShapeTheValue) {
    stick->axes = JoystickAxes::Vertical;
    stick->deadZone = 0.2f;
    Down(0, {300 + 100, 300 + 100});
    Frame();
    ExpectValue({0, 0.5f});
    Move(0, {300 + 10, 300 + 30});  // inside the dead zone
    Frame();
    ExpectValue({0, 0});
}

TEST_F(JoystickTest, GamepadAndVerticalKeysDriveItWhenNoFingerIsOnIt) {
    input().SetGamepadConnected(true);
    input().SetGamepadStick({0.5f, -0.25f});
    Frame();
    ExpectValue({0.5f, -0.25f});
    input().PressKey(Key::W);  // the keys override the stick's vertical value, kept in the circle
    Frame();
    ExpectValue(Vec2{0.5f, 1}.Normalized());
    Down(0, {300, 100});  // a finger wins over both
    Frame();
    ExpectValue({0, -1});
    Up(0, {300, 100});
    input().ReleaseKey(Key::W);
    input().SetGamepadConnected(false);
    Frame();
    ExpectValue({0, 0});
}

TEST_F(JoystickTest, OneFingerOnAPedalAndAnotherOnTheStickWorkTogether) {
    auto* gas = AddWidget("Gas", {900, 100, 300, 300})->AddComponent<Selectable>();
    Down(1, {1000, 200});
    Frame();
    Down(2, {300, 500});
    Frame();
    Move(1, {1005, 200});
    Move(2, {300, 400});
    Frame();
    EXPECT_TRUE(gas->isPointerDown());
    ExpectValue({0, 0.5f});
    Up(2, {300, 400});
    Frame();
    EXPECT_TRUE(gas->isPointerDown());
    ExpectValue({0, 0});
}

}  // namespace
