/*
 * Exercises bumpers, speed pads, water jets, free-wheel effectors and rotors, each in a small
 * scene built in code. A test places bodies or calls a component directly, advances the scene by
 * fixed steps, then reads the motor flag, force, velocity, colour or event that results. The
 * shared scene helper supplies ground, triggers, boxes and cars. The fixtures hold plain pointers
 * into that scene and wire their components before its first step, so a test can still change a
 * setting before anything runs.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>

#include "base/event_so.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/slider_joint_2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "level/bumper.h"
#include "level/car_trigger.h"
#include "level/free_wheel_effector.h"
#include "level/rotor_move.h"
#include "level/speed_up.h"
#include "level/speed_up_fill.h"
#include "level/water_bump.h"
#include "level_scene.h"
#include "vehicles/car_controller.h"

using namespace engine;
using level_test::kStep;

namespace {

// Keeps the time of every Activation the bumper gives itself.
class RecordingBumper : public game::Bumper {
public:
    std::vector<std::pair<double, bool>> calls;
    // The call is noted before the base class acts on it, so the list holds direct calls and the
    // bumper's own delayed retracts alike, in the order they came.
    void Activation(bool a) override {
        calls.emplace_back(scene()->time.time, a);
        Bumper::Activation(a);
    }
};

// The scene is a base class, so it exists before the constructor body fills it, and each test gets
// its own plate, bumper and car.
class BumperTest : public ::testing::Test, public level_test::LevelScene {
protected:
    BumperTest() {
        // The plate's trigger spans x -2..2, y 0..2.
        BoxCollider2D* zone = Trigger("Zone", {0, 1}, {4, 2});
        SceneObject* plate = scene.CreateObject("Plate");
        plate->transform().SetPosition({0, -3, 0});
        // Without gravity the plate rests at y -3.1 to -2.9, clear of the trigger that starts at y
        // 0.
        plate->AddComponent<RigidBody2D>()->SetGravityScale(0);
        plate->AddComponent<BoxCollider2D>()->SetSize({4, 0.2f});
        slider = plate->AddComponent<SliderJoint2D>();
        // At 90 degrees the slide axis is vertical, so the motor drives the plate up and down.
        slider->SetAngle(90);
        bumper = zone->gameObject()->AddComponent<RecordingBumper>();
        bumper->bumperTrigger = zone;
        bumper->sliderJoint = slider;
        // Parked at x = 20, well outside the trigger, and weightless below, so a test alone
        // decides when the car enters and at what height.
        car = Car({20, 1});
        car->SetGravityScale(0);
    }
    SliderJoint2D* slider = nullptr;
    RecordingBumper* bumper = nullptr;
    RigidBody2D* car = nullptr;
};

TEST_F(BumperTest, FiresOnlyWhenTheCarsBoxIsWhollyInside) {
    Steps(1);
    car->SetPosition({1.02f, 1});  // sticks out on the right by 0.02
    Steps(5);
    EXPECT_TRUE(bumper->calls.empty());
    EXPECT_FALSE(slider->useMotor());
    // The car is 2 wide: at 1.02 its right edge was at 2.02, past the zone's edge at 2, and now it
    // is at 1.9.
    car->SetPosition({0.9f, 1});
    Steps(2);
    ASSERT_FALSE(bumper->calls.empty());
    EXPECT_TRUE(bumper->calls.front().second);
    EXPECT_TRUE(slider->useMotor());
    EXPECT_FALSE(bumper->active()) << "firing leaves `active` alone";
}

// A centred car fires the bumper again on each step, and a later firing neither cancels nor
// postpones the retract of an earlier one.
TEST_F(BumperTest, EveryCentredStepStartsItsOwnRetractCall) {
    bumper->autoRetractTimeInSeconds = 0.5f;
    Steps(1);
    car->SetPosition({0, 1});
    while (bumper->calls.empty()) Steps(1);
    // The loop stopped at the first firing, so two more steps make exactly three before the car is
    // taken away.
    Steps(2);
    car->SetPosition({20, 1});
    // One second outlasts the 0.5 s delay of all three retracts.
    Seconds(1);
    std::vector<double> on, off;
    // The delay is the same for each firing, so the i-th switch-off belongs to the i-th switch-on.
    for (auto [t, a] : bumper->calls) (a ? on : off).push_back(t);
    ASSERT_EQ(on.size(), 3u);
    ASSERT_EQ(off.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(on[i] - on[0], 0.02 * double(i), 1e-6);
        // A retract can only run on a step, so it may miss the exact 0.5 s by up to one step.
        EXPECT_NEAR(off[i] - on[i], 0.5, kStep + 1e-6) << i;
    }
    EXPECT_FALSE(slider->useMotor());
}

// Starting active blocks the trigger path only: a centred car does nothing for ten steps, while a
// direct call still runs the motor.
TEST_F(BumperTest, AuthoredActiveNeverFiresButObeysAButton) {
    bumper->set_active(true);
    Steps(1);
    car->SetPosition({0, 1});
    Steps(10);
    EXPECT_TRUE(bumper->calls.empty());
    bumper->Activation(true);
    EXPECT_TRUE(slider->useMotor());
}

class SpeedUpTest : public ::testing::Test, public level_test::LevelScene {
protected:
    // Builds a pad over x -3..3, y 0..2 with three arrows that advance every 0.1 s. Without ground
    // the pad finds no surface normal, so its drive has no downward part.
    game::SpeedUp* Pad(bool withGround, bool authoredActive = true) {
        if (withGround) Ground(0);
        BoxCollider2D* zone = Trigger("Pad", {0, 1}, {6, 2});
        fill = zone->gameObject()->AddComponent<game::SpeedUpFill>();
        fill->speedFlash = 0.1f;
        for (int i = 0; i < 3; ++i) {
            SceneObject* arrow = zone->gameObject()->CreateChild("Arrow" + std::to_string(i));
            arrows.push_back(arrow->AddComponent<SpriteRenderer>());
        }
        auto* pad = zone->gameObject()->AddComponent<game::SpeedUp>();
        pad->_forceAccel = 10;
        pad->speedUpFill = fill;
        pad->set_active(authoredActive);
        return pad;
    }
    // Gives the index of the lit arrow when exactly one is lit. Otherwise the result is negative
    // and tells how many were: none gives -1, two give -3, so a wrong count can't pass for an
    // index.
    int Lit() const {
        int lit = -1, count = 0;
        for (size_t i = 0; i < arrows.size(); ++i)
            if (arrows[i]->color == fill->_flashColor) lit = static_cast<int>(i), ++count;
        return count == 1 ? lit : -count - 1;
    }
    game::SpeedUpFill* fill = nullptr;
    std::vector<SpriteRenderer*> arrows;
};

TEST(SpeedUpDriveTest, DriveTermsWithAndWithoutGroundBelow) {
    struct Case {
        bool ground;
        Vec2 expectedNormal;
    };
    for (Case c : {Case{true, {0, 1}}, Case{false, {0, 0}}}) {
        // A fresh scene per case: the pad under test is the only one.
        level_test::LevelScene s;
        game::SpeedUp* pad = nullptr;
        {
            if (c.ground) s.Ground(0);
            BoxCollider2D* zone = s.Trigger("Pad", {0, 1}, {6, 2});
            pad = zone->gameObject()->AddComponent<game::SpeedUp>();
            pad->_forceAccel = 10;
            pad->set_active(true);
        }
        // At x = 30 the body is far off the pad, so the only drive it gets is from the direct
        // calls below.
        RigidBody2D* body = s.Box("Body", {30, 5});
        RigidBody2D* child = nullptr;
        {
            SceneObject* o = body->gameObject()->CreateChild("Child");
            child = o->AddComponent<RigidBody2D>();
        }
        s.Steps(1);
        EXPECT_FLOAT_EQ(pad->normalGround.x, c.expectedNormal.x);
        EXPECT_FLOAT_EQ(pad->normalGround.y, c.expectedNormal.y);
        body->SetVelocity({2, 1});
        // Both totals are cleared after the step so that they hold just what the next call adds.
        body->SetTotalForce({});
        child->SetTotalForce({});
        pad->SpeedUpItem(body);
        // Drive along the pad, press into the ground with half the strength, brake the body.
        Vec2 expected = Vec2{10, 0} - c.expectedNormal * 5.0f - Vec2{2, 1};
        // With ground the sum is (10, 0) - (0, 5) - (2, 1) = (8, -6); without it the press term
        // drops out and leaves (8, -1).
        EXPECT_NEAR(body->totalForce().x, expected.x, 1e-5f);
        EXPECT_NEAR(body->totalForce().y, expected.y, 1e-5f);
        Vec2 childExpected = Vec2{10, 0} - c.expectedNormal * 5.0f - child->velocity();
        EXPECT_NEAR(child->totalForce().y, childExpected.y, 1e-5f) << "the body tree is pushed too";
        // A pad switched off must add no force at all, not even the braking term.
        pad->Activation(false);
        body->SetTotalForce({});
        pad->SpeedUpItem(body);
        EXPECT_EQ(body->totalForce(), Vec2{});
    }
}

TEST_F(SpeedUpTest, ACarStayingOnThePadSpeedsUpToTheDriveAndBoosts) {
    Pad(false);
    RigidBody2D* car = Car({0, 1});
    // With neither gravity nor ground there is no vertical force, so the y velocity must stay
    // exactly zero.
    car->SetGravityScale(0);
    Seconds(0.2f);
    EXPECT_GT(car->gameObject()->GetComponent<game::CarController>()->boostTime(), 0.5f);
    EXPECT_GT(car->velocity().x, 0.05f);
    EXPECT_FLOAT_EQ(car->velocity().y, 0);
}

TEST_F(SpeedUpTest, AuthoredActiveArrowsRunFirstToLastThenStopAtRest) {
    Pad(false, true);
    Steps(1);
    EXPECT_EQ(Lit(), 0) << "flashing starts without any button";
    // Each 0.1 s wait equals one flash interval, so the light moves one arrow per wait and wraps
    // from 2 back to 0.
    Seconds(0.1f);
    EXPECT_EQ(Lit(), 1);
    Seconds(0.1f);
    EXPECT_EQ(Lit(), 2);
    Seconds(0.1f);
    EXPECT_EQ(Lit(), 0);
    fill->Stop();
    for (auto* a : arrows) EXPECT_EQ(a->color, fill->_baseColor);
    // Three more intervals pass to show that stopping ends the cycle and doesn't just reset the
    // colours once.
    Seconds(0.3f);
    for (auto* a : arrows) EXPECT_EQ(a->color, fill->_baseColor);
}

TEST_F(SpeedUpTest, InactivePadStaysAtRestAndAFillWithoutArrowsIsHarmless) {
    game::SpeedUp* pad = Pad(false, false);
    Steps(3);
    EXPECT_EQ(Lit(), -1);
    // With its arrows inactive the fill has nothing to light, so switching on must leave the index
    // at -1 and stopping must still work.
    for (auto* a : arrows) a->gameObject()->SetActive(false);
    pad->Activation(true);
    Seconds(0.3f);
    EXPECT_EQ(fill->litArrow(), -1);
    fill->Stop();
}

class WaterBumpTest : public ::testing::Test, public level_test::LevelScene {
protected:
    WaterBumpTest() {
        BoxCollider2D* zone = Trigger("Jet", {0, 0}, {6, 6});
        water = zone->gameObject()->AddComponent<ParticleSystem>();
        jet = zone->gameObject()->AddComponent<game::WaterBump>();
        jet->waterFlow = water;
        jet->set_active(true);
    }
    // Weightless, so any vertical speed or force a test sees comes from the jet.
    RigidBody2D* Prop(float mass, Vec2 pos = {0, 0}) {
        RigidBody2D* rb = Box("Prop", pos, {0.5f, 0.5f}, mass, "PropsRb");
        rb->SetGravityScale(0);
        return rb;
    }
    game::WaterBump* jet = nullptr;
    ParticleSystem* water = nullptr;
};

TEST_F(WaterBumpTest, BlockedOnlyByAMassStrictlyAboveTheLimit) {
    for (auto [mass, flows] : {std::pair{9.0f, true}, std::pair{9.01f, false}}) {
        // Placed at x = 30, outside the jet's zone of x -3..3, so only the direct calls list the
        // body and push it.
        RigidBody2D* rb = Prop(mass, {30, 0});
        Steps(1);
        jet->AddCar(rb);
        EXPECT_EQ(water->isEmitting(), flows) << mass;
        EXPECT_EQ(rb->totalForce().y > 0, flows) << mass;
        // Taken off the list so that this body has no say in whether the next one blocks the jet.
        jet->RemoveCar(rb);
        rb->SetTotalForce({});
    }
}

// The push scales with mass: bodies of mass 2 and 20 both reach speed 40.
TEST_F(WaterBumpTest, SwitchingOnPushesEveryListedBodyByTheSameVelocity) {
    jet->set_active(false);
    RigidBody2D* light = Prop(2, {-1, 0});
    RigidBody2D* heavy = Prop(20, {1, 0});
    // Raised above 20, since the heavy body would otherwise block the jet and neither would be
    // pushed.
    jet->_blockingMass = 50;
    // Bodies are listed even while the jet is off, which is what lets switching on push them at
    // once.
    Steps(3);
    EXPECT_EQ(jet->_rbList.size(), 2u);
    EXPECT_FALSE(water->isEmitting());
    EXPECT_FLOAT_EQ(light->velocity().y, 0);
    jet->Activation(true);
    EXPECT_TRUE(water->isEmitting());
    // One push each, before any stay report; the jet is then silenced so the step shows just it.
    jet->SetEnabled(false);
    Steps(1);
    EXPECT_NEAR(light->velocity().y, 40, 1e-3f);
    EXPECT_NEAR(heavy->velocity().y, 40, 1e-3f);
}

TEST_F(WaterBumpTest, ExitsAndDestroyedBodiesLeaveTheList) {
    RigidBody2D* heavy = Prop(30, {-1, 0});
    RigidBody2D* light = Prop(1, {1, 0});
    Steps(2);
    EXPECT_FALSE(water->isEmitting()) << "the heavy body blocks the jet";
    EXPECT_FLOAT_EQ(light->velocity().y, 0);
    scene.DestroyImmediate(heavy->gameObject());
    // Asks for a fresh check right after the removal, before any step, so the destroyed body must
    // already no longer count.
    jet->CheckIfObstrued();
    EXPECT_TRUE(water->isEmitting());
    Steps(1);
    EXPECT_GT(light->velocity().y, 39);
    EXPECT_EQ(jet->_rbList.size(), 1u);
    jet->Activation(false);
    EXPECT_FALSE(water->isEmitting());
}

TEST(FreeWheelEffectorTest, RaisesTrueOnEveryEntryOfTheFirstTriggerAndFalseAtTheSecond) {
    level_test::LevelScene s;
    auto channel = std::make_shared<game::EventSO>();
    std::vector<bool> heard;
    // The channel carries the sender's type and an untyped value; the cast throws unless that
    // value is exactly a bool.
    channel->AddListener([&](std::type_index sender, const std::any& data) {
        EXPECT_EQ(sender, std::type_index(typeid(game::FreeWheelEffector)));
        heard.push_back(std::any_cast<bool>(data));
    });
    auto* off = s.scene.CreateObject("Off")->AddComponent<game::CarTrigger>();
    auto* on = s.scene.CreateObject("On")->AddComponent<game::CarTrigger>();
    auto* effector = s.scene.CreateObject("FreeWheel")->AddComponent<game::FreeWheelEffector>();
    effector->raisedEvent = channel;
    effector->inputDeactivateTrigger = off;
    s.Steps(1);
    auto* car = s.Car({0, 0})->gameObject()->GetComponent<game::CarController>();
    // Entering twice gives two events: the effector doesn't suppress a repeat of the same value.
    off->RaiseEvent(car);
    off->RaiseEvent(car);
    on->RaiseEvent(car);  // not wired: only `true` is ever raised
    EXPECT_EQ(heard, std::vector<bool>({true, true}));

    auto* both = s.scene.CreateObject("FreeWheel2")->AddComponent<game::FreeWheelEffector>();
    both->raisedEvent = channel;
    both->inputDeactivateTrigger = off;
    both->inputReactivateTrigger = on;
    s.Steps(1);
    // Only the second effector is wired to this trigger, so exactly one false is added.
    on->RaiseEvent(car);
    EXPECT_EQ(heard, std::vector<bool>({true, true, false}));
    // A destroyed effector stops listening.
    s.scene.DestroyImmediate(effector->gameObject());
    s.scene.DestroyImmediate(both->gameObject());
    off->RaiseEvent(car);
    EXPECT_EQ(heard.size(), 3u);
}

// While off, the rotor is frozen and its hinge disabled, so neither gravity nor the motor moves
// it.
TEST(RotorMoveTest, FrozenUntilSwitchedOnAndFrozenWhereItStopsWhenSwitchedOff) {
    level_test::LevelScene s;
    RigidBody2D* rotor = s.Box("Rotor", {0, 5}, {3, 0.3f});
    auto* hinge = rotor->gameObject()->AddComponent<HingeJoint2D>();
    hinge->SetUseMotor(true);
    hinge->SetMotor({180, 100000});
    auto* move = rotor->gameObject()->AddComponent<game::RotorMove>();
    move->motor = hinge;
    move->rb2D = rotor;
    s.Seconds(1);
    EXPECT_NEAR(rotor->position().y, 5, 1e-4f);
    EXPECT_NEAR(rotor->rotation(), 0, 1e-3f);
    EXPECT_FALSE(hinge->enabled());

    move->Activation(true);
    EXPECT_TRUE(move->active());
    s.Seconds(0.5f);
    float spun = rotor->rotation();
    EXPECT_GT(spun, 45);
    EXPECT_NEAR(rotor->position().y, 5, 0.05f) << "the hinge holds it while it spins";

    move->Activation(false);
    // Read right after switching off, so the checks below compare with the pose it stopped in, not
    // the one it started from.
    float angle = rotor->rotation();
    Vec2 pos = rotor->position();
    s.Seconds(1);
    EXPECT_NEAR(rotor->rotation(), angle, 1e-2f);
    EXPECT_NEAR(rotor->position().x, pos.x, 1e-3f);
    EXPECT_NEAR(rotor->position().y, pos.y, 1e-3f);
}

}  // namespace
