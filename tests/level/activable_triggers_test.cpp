/*
 * Exercises three level elements: a push button that switches another element, a zone that reports
 * cars, and a timer that hides its own object. Each test builds a small scene in code, advances it
 * by steps or seconds, and teleports bodies in or out of colliders where contact matters. Results
 * are read back from recorded calls, cap height, colour or active state. Button options are set
 * before the first step, and that step runs with the bodies still away, so the later move counts
 * as a fresh entry.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/reflection/operations.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "level/button_push.h"
#include "level/car_trigger.h"
#include "level/disable_timer.h"
#include "level/win_flag.h"
#include "level_scene.h"
#include "vehicles/car_controller.h"

using namespace engine;
using game::ButtonPush;
using game::CarTrigger;
using level_test::RecordingActivable;

namespace {

// The button's trigger is 3 wide and centred on x 0, so it spans -1.5 to 1.5, and x 20 is well
// clear of it.
constexpr Vec2 kAway{20, 0.5f};
constexpr Vec2 kOnButton{0, 0.5f};
const Color kGreen{0, 1, 0, 1};
const Color kBase{0.8f, 0.2f, 0.2f, 1};

// Builds a button with a coloured cap, an element that records each switch, and two bodies parked
// on opposite sides, one tagged as a car and one as a prop.
class ButtonPushTest : public ::testing::Test, public level_test::LevelScene {
protected:
    ButtonPushTest() {
        BoxCollider2D* trigger = Trigger("Button", {0, 0.5f}, {3, 1});
        cap = trigger->gameObject()->CreateChild("Cap");
        cap->transform().SetLocalPosition({0, ButtonPush::kReleasedHeight, 0});
        renderer = cap->AddComponent<MeshRenderer>();
        auto material = std::make_shared<Material>();
        material->color = kBase;
        renderer->SetSharedMaterial(material);
        item = scene.CreateObject("Item")->AddComponent<RecordingActivable>();
        button = trigger->gameObject()->AddComponent<ButtonPush>();
        button->movableButton = cap;
        button->matButton = renderer;
        button->activableItemGO = item;
        car = Floating(Car(kAway));
        prop = Floating(Box("Prop", {-20, 0.5f}, {1, 1}, 1, "PropsRb"));
    }
    // Without gravity a body stays exactly where SetPosition puts it, so only the test decides
    // when it enters or leaves the trigger. Returns its argument so creation can be wrapped in one
    // expression.
    static RigidBody2D* Floating(RigidBody2D* rb) {
        rb->SetGravityScale(0);
        return rb;
    }
    float capHeight() const { return cap->transform().localPosition().y; }
    Color capColor() { return renderer->material()->color; }

    SceneObject* cap = nullptr;
    MeshRenderer* renderer = nullptr;
    RecordingActivable* item = nullptr;
    ButtonPush* button = nullptr;
    RigidBody2D* car = nullptr;
    RigidBody2D* prop = nullptr;
};

// The timeline after the car leaves: at 0.9 s the cap is still down, and at 1.4 s it is fully up
// again, which covers the one-second wait plus the rise.
TEST_F(ButtonPushTest, NeedToStayCycleRisesOneSecondAfterLeavingAndActivatesAgainNextPress) {
    button->_needToStay = true;
    Steps(1);
    car->SetPosition(kOnButton);
    Seconds(0.4f);
    EXPECT_NEAR(capHeight(), -0.2f, 1e-4f);
    EXPECT_EQ(capColor(), kGreen);
    EXPECT_EQ(item->calls, std::vector<bool>({true}));

    car->SetPosition(kAway);
    Seconds(0.9f);
    EXPECT_NEAR(capHeight(), -0.2f, 1e-4f) << "the release check waits a full second";
    Seconds(0.5f);
    EXPECT_NEAR(capHeight(), 0.2f, 1e-4f);
    EXPECT_EQ(capColor(), kBase);
    // The release never switches the element off.
    EXPECT_EQ(item->calls, std::vector<bool>({true}));
    // Clearing this flag is what lets the next press switch the element again; the second true
    // below depends on it.
    EXPECT_FALSE(button->_activated);

    car->SetPosition(kOnButton);
    Seconds(0.4f);
    EXPECT_EQ(item->calls, std::vector<bool>({true, true}));
}

// The car is gone for only 0.5 s, so the release check pending from its exit must find it back.
// Waiting 2 s afterwards runs well past that check, and the element still has its single call.
TEST_F(ButtonPushTest, ReentryWithinOneSecondKeepsTheCapDown) {
    button->_needToStay = true;
    Steps(1);
    car->SetPosition(kOnButton);
    Seconds(0.4f);
    car->SetPosition(kAway);
    Seconds(0.5f);
    car->SetPosition(kOnButton);
    Seconds(2.0f);
    EXPECT_NEAR(capHeight(), -0.2f, 1e-4f);
    EXPECT_EQ(capColor(), kGreen);
    EXPECT_EQ(item->calls, std::vector<bool>({true}));
    // Leaving and coming back leaves one entry for the car, not two. A stale duplicate would keep
    // the button held after the car had really gone.
    EXPECT_EQ(button->_rbList.size(), 1u);
}

// The prop leaves first and 1.5 s pass, longer than the release delay, yet the car still holds the
// cap down. The one-second wait then counts from the car's own exit.
TEST_F(ButtonPushTest, TwoBodiesHoldItUntilTheSecondHasBeenGoneASecond) {
    button->_needToStay = true;
    Steps(1);
    car->SetPosition(kOnButton);
    prop->SetPosition({1, 0.5f});
    Seconds(0.4f);
    EXPECT_EQ(button->_rbList.size(), 2u);
    // Both entries re-ran the press, but the element was switched once.
    EXPECT_EQ(item->calls, std::vector<bool>({true}));
    prop->SetPosition({-20, 0.5f});
    Seconds(1.5f);
    EXPECT_NEAR(capHeight(), -0.2f, 1e-4f);
    car->SetPosition(kAway);
    Seconds(0.9f);
    EXPECT_NEAR(capHeight(), -0.2f, 1e-4f);
    Seconds(0.5f);
    EXPECT_NEAR(capHeight(), 0.2f, 1e-4f);
}

// With _needToStay left at its default the press is permanent: the cap stays down 2 s after the
// car has left, and a second entry adds no call.
TEST_F(ButtonPushTest, WithoutNeedToStayTheFirstPressIsTheOnlyOne) {
    Steps(1);
    car->SetPosition(kOnButton);
    Seconds(0.4f);
    car->SetPosition(kAway);
    Seconds(2.0f);
    EXPECT_NEAR(capHeight(), -0.2f, 1e-4f);
    car->SetPosition(kOnButton);
    Seconds(0.4f);
    EXPECT_EQ(item->calls, std::vector<bool>({true}));
}

// The crate carries neither tag, so it moves nothing. The element is then cleared before the car
// arrives, which shows the cap tween does not depend on having something to switch.
TEST_F(ButtonPushTest, UntaggedBodiesAndAMissingElementAreHarmless) {
    RigidBody2D* crate = Floating(Box("Crate", {0, 10}));
    Steps(1);
    crate->SetPosition(kOnButton);
    Seconds(0.4f);
    EXPECT_TRUE(item->calls.empty());
    EXPECT_NEAR(capHeight(), 0.2f, 1e-4f);
    button->activableItemGO = nullptr;
    car->SetPosition({-0.5f, 0.5f});
    Seconds(0.4f);
    EXPECT_NEAR(capHeight(), -0.2f, 1e-4f) << "it still tweens with nothing to switch";
}

// A 2 by 2 trigger zone around the origin whose event appends each reported controller to a list,
// so tests can check both how often it fired and for whom.
class CarTriggerTest : public ::testing::Test, public level_test::LevelScene {
protected:
    CarTriggerTest() {
        zone = Trigger("Zone", {0, 0}, {2, 2})->gameObject()->AddComponent<CarTrigger>();
        zone->onCarTrigger.AddListener([this](game::AVehicleController* c) { raised.push_back(c); });
    }
    CarTrigger* zone = nullptr;
    std::vector<game::AVehicleController*> raised;
};

// Car and wheel both enter twice, which makes four tagged entries, but only the two by the car's
// own collider may be reported. The wheel has the right tag and no controller on its object.
TEST_F(CarTriggerTest, EveryEntryOfTheControllersOwnColliderRaisesIt) {
    RigidBody2D* car = Car({10, 0});
    car->SetGravityScale(0);
    // A wheel: tagged, on its own object and body, without the controller.
    RigidBody2D* wheel = Box("Wheel", {-10, 0}, {0.5f, 0.5f}, 1, "Car");
    wheel->SetGravityScale(0);
    Steps(1);
    // The steps after each move let physics register the entry and then the exit; without the
    // exit, the second round would not count as a new entry.
    for (int bounce = 0; bounce < 2; ++bounce) {
        car->SetPosition({0, 0});
        wheel->SetPosition({0.2f, 0});
        Steps(3);
        car->SetPosition({10, 0});
        wheel->SetPosition({-10, 0});
        Steps(3);
    }
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[0], car->gameObject()->GetComponent<game::CarController>());
}

// Here the collider is solid, not a trigger: the pad's top lies at y 0.5 and the car drops onto it
// from y 2. Resting there for the remaining time must not raise the event again.
TEST_F(CarTriggerTest, ContactWithTheSolidColliderRaisesIt) {
    Ground();
    SceneObject* pad = scene.CreateObject("Pad");
    pad->transform().SetPosition({0, 0.25f, 0});
    pad->AddComponent<BoxCollider2D>()->SetSize({4, 0.5f});
    auto* solid = pad->AddComponent<CarTrigger>();
    int hits = 0;
    solid->onCarTrigger.AddListener([&](game::AVehicleController*) { ++hits; });
    Car({0, 2});
    Seconds(1.5f);
    EXPECT_EQ(hits, 1);
}

// Calls stored as target, name and argument run next to listeners added in code. One name is an
// operation and the other a property: writing active leaves the call list at a single false, so it
// does not pass through Activation.
TEST_F(CarTriggerTest, AuthoredBindingsSwitchElementsAndWriteActive) {
    auto* item = scene.CreateObject("Item")->AddComponent<RecordingActivable>();
    zone->onCarTrigger.persistentCalls.push_back({Ref<Object>(item), "Activation", Argument(false)});
    zone->onCarTrigger.persistentCalls.push_back({Ref<Object>(item), "active", Argument(true)});
    RigidBody2D* car = Car({0, 0});
    car->SetGravityScale(0);
    Steps(3);
    EXPECT_EQ(item->calls, std::vector<bool>({false}));
    EXPECT_TRUE(item->active());
    EXPECT_EQ(raised.size(), 1u);
    // The finish flag's operation is reachable from level data.
    auto* flag = scene.CreateObject("Flag")->AddComponent<game::WinFlag>();
    EXPECT_TRUE(HasOperation(flag, "Win"));
}

// One up time and how long the object must outlast it. For 0.5 s the object is still active after
// 1 + 23 = 24 steps and hidden by step 26, which leaves one step of slack for rounding.
struct TimerCase {
    float upTime;
    int framesStillShown;  // frames after the first one during which the object is still active
};

class DisableTimerTest : public ::testing::TestWithParam<TimerCase> {};

// Even an up time of 0 keeps the object visible through its first step; it is then gone by step 3.
TEST_P(DisableTimerTest, HidesItsObjectInALaterFrame) {
    level_test::LevelScene s;
    SceneObject* o = s.scene.CreateObject("Timed");
    o->AddComponent<game::DisableTimer>()->upTime = GetParam().upTime;
    s.Steps(1);
    EXPECT_TRUE(o->activeSelf()) << "never within its first-active step";
    s.Steps(GetParam().framesStillShown);
    EXPECT_TRUE(o->activeSelf());
    s.Steps(2);
    EXPECT_FALSE(o->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(UpTimes, DisableTimerTest, ::testing::Values(TimerCase{0, 0}, TimerCase{0.5f, 23}));

// Hiding the object halfway through its 1 s countdown cancels it for good. The final 2 s exceed
// both the 0.5 s that was left and a full new second, so the countdown neither resumes nor
// restarts.
TEST(DisableTimerLifetimeTest, HiddenBeforeTheTimeTheCountdownIsLost) {
    level_test::LevelScene s;
    SceneObject* o = s.scene.CreateObject("Timed");
    o->AddComponent<game::DisableTimer>()->upTime = 1;
    s.Seconds(0.5f);
    o->SetActive(false);
    s.Seconds(0.2f);
    o->SetActive(true);
    s.Seconds(2);
    EXPECT_TRUE(o->activeSelf());
}

}  // namespace
