/*
 * Drives the player's input through its HUD panels and checks what reaches it, then tests the
 * press button, the UI effector and the drag joystick by themselves. In a frame the shown panel
 * writes its buttons and joystick into the input, keyboard axes may replace those values, and the
 * first deflection of a life raises one event. A respawn clears that state for the next life. A
 * button press reaches the input only when a frame runs, so the tests step the scene between a
 * press and its check.
 */
#include <any>
#include <cmath>
#include <typeindex>

#include <gtest/gtest.h>

#include "base/event_so.h"
#include "engine/common/log.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/render/gradient.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "vehicle_test_scene.h"
#include "vehicles/drone_controller.h"
#include "vehicles/helicopter.h"
#include "vehicles/press_button.h"
#include "vehicles/ui_car_input.h"
#include "vehicles/ui_effector.h"
#include "vehicles/ui_helicopter_input.h"
#include "vehicles/ui_jetski_input.h"
#include "vehicles/ui_joystick.h"

using namespace engine;
using game::HUDType;
using game::PressButton;
using vehicles_testing::VehicleScene;

namespace {

// Down and Up share pointer id 1, so together they act as one finger.
void Down(PressButton* b) {
    PointerEventData e;
    e.pointerId = 1;
    b->OnPointerDown(e);
}
void Up(PressButton* b) {
    PointerEventData e;
    e.pointerId = 1;
    b->OnPointerUp(e);
}

// The reference portrait screen for the test's length (joystick travel scales with its height).
struct ReferenceScreen {
    // These initializers run before the constructor body, so they keep the old size, which the
    // destructor puts back for the tests that follow.
    int w = Screen::width(), h = Screen::height();
    ReferenceScreen() { Screen::SetSize(1248, 2688); }
    ~ReferenceScreen() { Screen::SetSize(w, h); }
};

// The player's input with a car, a helicopter and a jet-ski panel, a fork-lift panel (the car
// panel with an action button) and a duplicate button.
class PlayerInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        freeWheel = std::make_shared<game::EventSO>();
        s.input->freeWheelEvent = freeWheel;
        SceneObject* dup = s.scene->CreateObject("bDuplicate");
        s.input->bDuplicate = dup->AddComponent<Button>();
        // Hidden at the start, so a test that finds it shown knows the first input did it.
        dup->SetActive(false);
        car = MakeCarPanel("CarHUD", false);
        SceneObject* heliObject = s.scene->CreateObject("HelicopterHUD");
        heli = heliObject->AddComponent<game::UIHelicopterInput>();
        heli->joystick = heliObject->CreateChild("joystick")->AddComponent<Joystick>();
        heli->fuelGauge = heliObject->CreateChild("Fuel");
        heli->iFuelFill = heli->fuelGauge->CreateChild("iFuelFill")->AddComponent<Image>();
        SceneObject* jetObject = s.scene->CreateObject("JetskiHUD");
        jet = jetObject->AddComponent<game::UIJetskiInput>();
        jet->bGas = jetObject->CreateChild("bGas")->AddComponent<PressButton>();
        jet->joystick = jetObject->CreateChild("joystick")->AddComponent<Joystick>();
        fork = MakeCarPanel("ForkLiftHUD", true);
        s.input->HUDs = {car, heli, jet, fork};
        s.input->inputEvent.AddListener([this] { ++inputEvents; });
        s.input->SetVehicleHUD(HUDType::Car);
        s.Steps(1);
    }
    // Some tests leave the horizontal override set; clearing it here keeps it out of the next
    // test. The vertical one is cleared by the test that sets it.
    void TearDown() override { Input::Of(*s.scene).ClearAxisOverride("Horizontal"); }

    // Without withAction the actionButton stays null, and the panel must then work with action1
    // left false.
    game::UICarInput* MakeCarPanel(const std::string& name, bool withAction) {
        SceneObject* o = s.scene->CreateObject(name);
        auto* panel = o->AddComponent<game::UICarInput>();
        panel->bGas = o->CreateChild("bGas")->AddComponent<PressButton>();
        panel->bBrake = o->CreateChild("bBrake")->AddComponent<PressButton>();
        panel->joystick = o->CreateChild("joystick")->AddComponent<Joystick>();
        if (withAction) panel->actionButton = o->CreateChild("actionButton")->AddComponent<PressButton>();
        return panel;
    }

    VehicleScene s;
    std::shared_ptr<game::EventSO> freeWheel;
    game::UICarInput* car = nullptr;
    game::UIHelicopterInput* heli = nullptr;
    game::UIJetskiInput* jet = nullptr;
    game::UICarInput* fork = nullptr;
    int inputEvents = 0;
};

TEST_F(PlayerInputTest, SetVehicleHudShowsOnlyThatPanel) {
    s.input->SetVehicleHUD(HUDType::JetSki);
    EXPECT_FALSE(car->gameObject()->activeSelf());
    EXPECT_FALSE(heli->gameObject()->activeSelf());
    EXPECT_TRUE(jet->gameObject()->activeSelf());
    EXPECT_FALSE(fork->gameObject()->activeSelf());
    EXPECT_EQ(s.input->activeVehicleHUD(), jet);
}

TEST_F(PlayerInputTest, FirstInputOfALifeRaisesTheEventOnceAboveTheThreshold) {
    // No panel writes the input here, so the test sets it by hand.
    car->gameObject()->SetActive(false);
    // The threshold is on the squared length: 9.9e-6 squared is 9.801e-11, just below it, while
    // the 1.1e-5 used next gives 1.21e-10, just above.
    s.input->input = {9.9e-6f, 0};  // squared: below 9.99999944e-11
    s.Steps(1);
    EXPECT_EQ(inputEvents, 0);
    EXPECT_FALSE(s.input->bDuplicate->gameObject()->activeSelf());
    s.input->input = {0, 1.1e-5f};  // a pure y deflection counts
    s.Steps(1);
    EXPECT_EQ(inputEvents, 1);
    EXPECT_TRUE(s.input->inputDetected());
    EXPECT_TRUE(s.input->bDuplicate->gameObject()->activeSelf());
    // A much larger input in the same life raises no second event; only a respawn arms it again.
    s.input->input = {1, 1};
    s.Steps(3);
    EXPECT_EQ(inputEvents, 1);
    // A new life: cleared, and detected again.
    s.player->onPlayerRespawned.Invoke();
    EXPECT_FALSE(s.input->inputDetected());
    EXPECT_FALSE(s.input->bDuplicate->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(s.input->input.x, 0);
    s.input->input = {0, -1};
    s.Steps(1);
    EXPECT_EQ(inputEvents, 2);
}

TEST_F(PlayerInputTest, CarPanelGasWinsOverBrakeAndTheKeyboardOverridesX) {
    Down(car->bGas.get());
    Down(car->bBrake.get());
    s.Steps(1);
    EXPECT_FLOAT_EQ(s.input->input.x, 1);
    Up(car->bGas.get());
    s.Steps(1);
    EXPECT_FLOAT_EQ(s.input->input.x, -1);
    // The up key tilts through the joystick; the horizontal axis replaces only x.
    Input::Of(*s.scene).PressKey(Key::UpArrow);
    // The brake is still held and asks for -1, so an x of 1 proves that the axis wins, while y
    // keeps the joystick's 1. The helicopter panel differs: there either axis replaces both
    // values.
    Input::Of(*s.scene).SetAxisOverride("Horizontal", 1);
    s.Steps(2);
    Input::Of(*s.scene).ReleaseKey(Key::UpArrow);
    EXPECT_FLOAT_EQ(s.input->input.x, 1);
    EXPECT_FLOAT_EQ(s.input->input.y, 1);
    EXPECT_FALSE(s.input->action1);  // the car panel has no action button
}

// The respawn lets go of the pedals, so gas held in the old life does not drive the new one. The
// action button stays pressed: action1 drops to false at once, and the next frame reads the button
// and sets it again.
TEST_F(PlayerInputTest, RespawnReleasesHeldPedalsButResetKeepsTheActionButton) {
    s.input->SetVehicleHUD(HUDType::ForkLift);
    Down(fork->bGas.get());
    Down(fork->actionButton.get());
    s.Steps(1);
    EXPECT_FLOAT_EQ(s.input->input.x, 1);
    EXPECT_TRUE(s.input->action1);
    s.player->onPlayerRespawned.Invoke();
    EXPECT_FALSE(fork->bGas->isPressed());
    EXPECT_FALSE(s.input->action1);
    EXPECT_TRUE(fork->actionButton->isPressed());
    s.Steps(1);
    EXPECT_FLOAT_EQ(s.input->input.x, 0);
    EXPECT_TRUE(s.input->action1);  // set again by the still-held button
}

// The payload is a boolean: false hides the pedals and joystick, releases a held pedal and zeroes
// the input at once, without waiting for a frame. Because the pedal is released, showing the
// controls again does not bring the old gas back.
TEST_F(PlayerInputTest, FreeWheelEventHidesAndShowsTheControlsAndClearsTheInput) {
    Down(car->bGas.get());
    s.Steps(1);
    ASSERT_FLOAT_EQ(s.input->input.x, 1);
    freeWheel->Invoke(typeid(PlayerInputTest), std::any(false));
    EXPECT_FALSE(car->bGas->gameObject()->activeSelf());
    EXPECT_FALSE(car->bBrake->gameObject()->activeSelf());
    EXPECT_FALSE(car->joystick->gameObject()->activeSelf());
    EXPECT_FALSE(car->bGas->isPressed());
    EXPECT_FLOAT_EQ(s.input->input.x, 0);
    {
        LogCapture log;
        // std::any keeps the exact type, so the int 1 is not taken as true. The event is logged as
        // an error and the controls stay hidden.
        freeWheel->Invoke(typeid(PlayerInputTest), std::any(1));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "not a boolean"));
        EXPECT_FALSE(car->bGas->gameObject()->activeSelf());
    }
    freeWheel->Invoke(typeid(PlayerInputTest), std::any(true));
    EXPECT_TRUE(car->bGas->gameObject()->activeSelf());
    EXPECT_TRUE(car->joystick->gameObject()->activeSelf());
}

TEST_F(PlayerInputTest, JetskiPanelHasNoTouchReverse) {
    s.input->SetVehicleHUD(HUDType::JetSki);
    s.Steps(1);
    EXPECT_FLOAT_EQ(s.input->input.x, 0);
    Down(jet->bGas.get());
    s.Steps(1);
    EXPECT_FLOAT_EQ(s.input->input.x, 1);
    // Gas is still held, so the axis must win over it; with no brake on this panel, reverse comes
    // from the keyboard.
    Input::Of(*s.scene).SetAxisOverride("Horizontal", -1);
    s.Steps(1);
    EXPECT_FLOAT_EQ(s.input->input.x, -1);
}

// The helicopter is created under the player object before its panel is chosen, since
// SetVehicleHUD looks it up at once, with no frame in between.
TEST_F(PlayerInputTest, HelicopterPanelFindsTheShownHelicopterAndShowsItsFuel) {
    SceneObject* vehicle = s.scene->CreateObject("Helicopter", s.playerObject);
    auto* drone = vehicle->AddComponent<game::DroneController>();
    auto* h = vehicle->AddComponent<game::Helicopter>();
    h->droneController = drone;
    h->totalFlyTimeInSeconds = 1;
    auto gradient = std::make_shared<Gradient>();
    // Green rises from 0 to 1 along the gradient, so the green part of the fill colour must equal
    // the fill amount.
    gradient->colorKeys = {{Color{1, 0, 0, 1}, 0}, {Color{0, 1, 0, 1}, 1}};
    heli->fuelGradient = gradient;
    s.input->SetVehicleHUD(HUDType::Helicopter);
    EXPECT_EQ(heli->helicopter.get(), h);
    Input::Of(*s.scene).SetAxisOverride("Vertical", 1);
    // 26 frames are 0.52 s of a 1 s tank, which leaves 0.48, or 0.5 if the first frame burns
    // before the input arrives. The tolerance of 0.03 takes in both.
    s.Steps(26);
    Input::Of(*s.scene).ClearAxisOverride("Vertical");
    // Either keyboard axis overrides both values.
    EXPECT_FLOAT_EQ(s.input->input.x, 0);
    EXPECT_FLOAT_EQ(s.input->input.y, 1);
    const float f = h->fuelPercent();
    EXPECT_NEAR(f, 0.5f, 0.03f);
    // One frame burns 0.02, so this tolerance lets the gauge lag the tank by a single frame.
    EXPECT_NEAR(heli->iFuelFill->fillAmount, f, 0.021f);
    EXPECT_NEAR(heli->iFuelFill->color.g, heli->iFuelFill->fillAmount, 1e-4f);
    EXPECT_TRUE(heli->fuelGauge->activeInHierarchy());
}

// The drone shares the helicopter's panel but has no tank: no fuel gauge while it is driven, the
// gauge back as soon as a helicopter is.
TEST_F(PlayerInputTest, TheFuelGaugeShowsOnlyForAVehicleWithFuel) {
    SceneObject* droneObject = s.scene->CreateObject("Drone", s.playerObject);
    droneObject->AddComponent<game::DroneController>();
    s.input->SetVehicleHUD(HUDType::Helicopter);
    s.Steps(1);
    EXPECT_FALSE(heli->helicopter);
    EXPECT_FALSE(heli->fuelGauge->activeInHierarchy()) << "the drone has no fuel";
    EXPECT_TRUE(heli->joystick->gameObject()->activeInHierarchy());

    // Leaving for the car panel first means the helicopter panel is shown afresh and looks for its
    // vehicle again.
    s.input->SetVehicleHUD(HUDType::Car);
    droneObject->SetActive(false);
    SceneObject* heliObject = s.scene->CreateObject("Helicopter", s.playerObject);
    auto* h = heliObject->AddComponent<game::Helicopter>();
    h->droneController = heliObject->AddComponent<game::DroneController>();
    s.input->SetVehicleHUD(HUDType::Helicopter);
    s.Steps(1);
    EXPECT_EQ(heli->helicopter.get(), h);
    EXPECT_TRUE(heli->fuelGauge->activeInHierarchy());

    // The helicopter gone while its panel shows: the gauge goes with it.
    s.scene->Destroy(heliObject);
    s.Steps(2);
    EXPECT_FALSE(heli->fuelGauge->activeInHierarchy());
}

// CancelPress goes by the same rule as a pointer up: while the button is not interactable it does
// nothing, and once it is interactable again it releases the press and raises onPointerUp, which
// brings ups to 2.
TEST(PressButtonTest, PressedFromDownToUpAndNotInteractableIgnoresUp) {
    VehicleScene s;
    auto* b = s.scene->CreateObject("bGas")->AddComponent<PressButton>();
    int downs = 0, ups = 0;
    b->onPointerDown.AddListener([&] { ++downs; });
    b->onPointerUp.AddListener([&] { ++ups; });
    Down(b);
    EXPECT_TRUE(b->isPressed());
    EXPECT_TRUE(b->isPointerDown());
    Up(b);
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    // Losing interactability while held keeps it pressed, even through CancelPress.
    Down(b);
    b->SetInteractable(false);
    b->CancelPress();
    EXPECT_TRUE(b->isPressed());
    b->SetInteractable(true);
    b->CancelPress();
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(ups, 2);
    // A cancel releases whichever finger pressed it.
    PointerEventData e;
    // A different id from the 1 used by Down and Up, so the cancel cannot depend on a fixed
    // finger.
    e.pointerId = 42;
    b->OnPointerDown(e);
    b->CancelPress();
    EXPECT_FALSE(b->isPointerDown());
}

TEST(UIEffectorTest, BooleanPayloadShowsOrHidesItsUi) {
    VehicleScene s;
    auto ev = std::make_shared<game::EventSO>();
    SceneObject* target = s.scene->CreateObject("Panel");
    // The effector sits on an object of its own, so hiding the panel leaves it active to hear the
    // event that shows the panel again.
    auto* fx = s.scene->CreateObject("Effector")->AddComponent<game::UIEffector>();
    fx->effectorEvent = ev;
    fx->ui = target;
    s.Steps(1);
    ev->Invoke(typeid(UIEffectorTest_BooleanPayloadShowsOrHidesItsUi_Test), std::any(false));
    EXPECT_FALSE(target->activeSelf());
    ev->Invoke(typeid(UIEffectorTest_BooleanPayloadShowsOrHidesItsUi_Test), std::any(true));
    EXPECT_TRUE(target->activeSelf());
}

// The travel is 200 px on this screen. A drag from 300 to 800 goes beyond it, so the base moves up
// to 600, the knob stays under the finger at 800, and the value is (800 - 600) / 200 = 1.
TEST(UiJoystickTest, BaseFollowsAFarDragAndTheValueKeepsLengthOne) {
    ReferenceScreen screen;
    VehicleScene s;
    SceneObject* o = s.scene->CreateObject("UiJoystick");
    SceneObject* bg = o->CreateChild("iBg");
    auto* bgImage = bg->AddComponent<Image>();
    auto* knob = o->CreateChild("iPoint")->AddComponent<Image>();
    // Fields are authored before creation in a template: build inactive, then show.
    o->SetActive(false);
    auto* joy = o->AddComponent<game::UiJoystick>();
    joy->iBg = bgImage;
    joy->iPoint = knob;
    o->SetActive(true);
    s.Steps(1);
    ASSERT_NE(joy->pan(), nullptr);
    EXPECT_FALSE(bg->activeSelf());
    std::vector<std::pair<Vec2, game::UiJoystick::e_Action>> moves;
    joy->onMove.AddListener([&](Vec2 v, game::UiJoystick::e_Action a) { moves.emplace_back(v, a); });
    PointerEventData e;
    e.pointerId = 3;
    e.position = {300, 300};
    joy->pan()->OnPointerDown(e);
    e.position = {300 + 500, 300};
    e.delta = {500, 0};
    joy->pan()->OnDrag(e);
    // At least two moves are needed, one for the touch and one for the drag, so that front and
    // back below are different events.
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves.front().second, game::UiJoystick::e_Action::BEGAN);
    EXPECT_TRUE(bg->activeSelf());
    EXPECT_NEAR(moves.back().first.x, 1, 1e-4f);
    EXPECT_NEAR(moves.back().first.y, 0, 1e-4f);
    EXPECT_NEAR(bg->transform().position().x, 600, 0.01f);  // 200 px behind the finger
    EXPECT_NEAR(knob->gameObject()->transform().position().x, 800, 0.01f);
    joy->pan()->OnPointerUp(e);
    EXPECT_EQ(moves.back().second, game::UiJoystick::e_Action::ENDED);
    EXPECT_FALSE(bg->activeSelf());
}

}  // namespace

namespace {

// With isStatic the base stays at 300 and the value is not limited: a drag to 700 gives (700 -
// 300) / 200 = 2. Only the knob is held to the travel, at 300 + 200 = 500, so listeners must
// expect lengths above 1.
TEST(UiJoystickTest, StaticBaseStaysWhereTheTouchBeganAndTheValueMayExceedOne) {
    ReferenceScreen screen;
    VehicleScene s;
    SceneObject* o = s.scene->CreateObject("UiJoystick");
    auto* bg = o->CreateChild("iBg")->AddComponent<Image>();
    auto* knob = o->CreateChild("iPoint")->AddComponent<Image>();
    o->SetActive(false);
    auto* joy = o->AddComponent<game::UiJoystick>();
    joy->iBg = bg;
    joy->iPoint = knob;
    joy->isStatic = true;
    o->SetActive(true);
    s.Steps(1);
    Vec2 last;
    joy->onMove.AddListener([&](Vec2 v, game::UiJoystick::e_Action) { last = v; });
    PointerEventData e;
    e.pointerId = 5;
    e.position = {300, 300};
    joy->pan()->OnPointerDown(e);
    e.position = {300, 700};
    e.delta = {0, 400};
    joy->pan()->OnDrag(e);
    EXPECT_NEAR(last.y, 2, 1e-4f);
    EXPECT_NEAR(bg->gameObject()->transform().position().y, 300, 0.01f);
    EXPECT_NEAR(knob->gameObject()->transform().position().y, 500, 0.01f);  // clamped to 200 px
    // A hidden joystick ignores the gesture.
    o->SetActive(false);
    // A drag that was heard would give (800 - 300) / 200 = 2.5, so a value still at 2 shows it was
    // ignored.
    e.position = {300, 800};
    joy->pan()->OnDrag(e);
    EXPECT_NEAR(last.y, 2, 1e-4f);
}

}  // namespace
