/*
 * Steps small physics scenes and checks how the vehicle controllers turn player input into motion,
 * after testing the angle PID and the drone's angle error as plain arithmetic. A scene test builds
 * its vehicle, fills the controller's fields before the first step, sets the input, runs steps of
 * 0.02 s and reads back the body, joint or flag. The expected numbers rest on 1 kg bodies and a
 * gravity of 9.81, so a change to step, mass or gains moves them.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "../engine/physics/physics_test_util.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/physics/slider_joint_2d.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "vehicle_test_scene.h"
#include "vehicles/car_controller.h"
#include "vehicles/drone_controller.h"
#include "vehicles/fork_controller.h"
#include "vehicles/helicopter.h"
#include "vehicles/jet_ski_controller.h"
#include "vehicles/pid_controller_angle.h"

using namespace engine;
using game::DroneController;
using game::PIDControllerAngle;
using vehicles_testing::kStep;
using vehicles_testing::VehicleScene;

namespace {

// An error beyond half a turn is brought back by a full turn, so the correction goes the short
// way: 180.5 - 360 = -179.5 and -190 + 360 = 170, while 180 itself stays. The wrapped value is
// also what is kept as the previous error.
TEST(PIDControllerAngleTest, WrapsTheErrorAndKicksOnTheFirstStep) {
    struct Case {
        float error, wrapped;
    };
    for (Case c : {Case{180, 180}, Case{180.5f, -179.5f}, Case{-190, 170}, Case{359, -1}, Case{30, 30}}) {
        PIDControllerAngle pid;  // Kp 1 only
        EXPECT_FLOAT_EQ(pid.GetOutput(c.error, kStep), c.wrapped) << c.error;
        EXPECT_FLOAT_EQ(pid.previousError, c.wrapped);
    }
    PIDControllerAngle pid{.Kp = 2, .Ki = 0.5f, .Kd = 0.1f};
    // First call: previous error 0, so the derivative is the whole error over the step.
    EXPECT_FLOAT_EQ(pid.GetOutput(10, 0.02f), 2 * 10 + 0.5f * 0.2f + 0.1f * 500);
    EXPECT_FLOAT_EQ(pid.derivative, 500);
    // The same error again makes the derivative 0, while the integral grows by 10 * 0.02 to 0.4,
    // so the output is 20 + 0.2 = 20.2.
    EXPECT_FLOAT_EQ(pid.GetOutput(10, 0.02f), 2 * 10 + 0.5f * 0.4f);
    EXPECT_FLOAT_EQ(pid.integral, 0.4f);
}

// The angle runs from the first vector to the second, so a target 45 degrees to the right reads
// 315. PIDControllerAngle wraps that to -45, which keeps a small lean from becoming a long turn.
TEST(DroneAngleErrorTest, CounterClockwiseFromUpInZeroTo360) {
    EXPECT_NEAR(DroneController::AngleError({0, 1}, {0, 1}), 0, 1e-4f);
    EXPECT_NEAR(DroneController::AngleError({0, 1}, {1, 1}), 315, 1e-3f);  // lean right
    EXPECT_NEAR(DroneController::AngleError({0, 1}, {-1, 1}), 45, 1e-3f);
    EXPECT_NEAR(DroneController::AngleError({1, 0}, {0, 1}), 90, 1e-3f);
}

// A 1 kg drone body: climb force per unit y a bit above its weight.
struct Drone {
    RigidBody2D* body;
    DroneController* controller;
};
Drone MakeDrone(VehicleScene& s, float tiltDegrees = 0) {
    SceneObject* o = s.scene->CreateObject("Drone");
    o->transform().SetPosition({0, 10, 0});
    o->transform().SetRotation(Quat::FromZ(tiltDegrees));
    auto* body = physics_test::AddBody(o, BodyType2D::Dynamic, 1);
    o->AddComponent<BoxCollider2D>()->SetSize({1, 0.3f});
    auto* c = o->AddComponent<DroneController>();
    c->rbody2D = body;
    c->climbSpeed = 20;
    c->traverseSpeed = 10;
    c->maxSpeed = 8;
    c->upAxisPIDController = PIDControllerAngle{.Kp = 0.05f, .Ki = 0, .Kd = 0.01f};
    return {body, c};
}

TEST(DroneControllerTest, PidBringsATiltedDroneUprightAndLeansIntoTravel) {
    VehicleScene s;
    Drone d = MakeDrone(s, 30);
    s.SetInput(0, 0.4905f);  // thrust equals weight
    s.Steps(150);
    EXPECT_NEAR(d.body->rotation(), 0, 2);
    EXPECT_NEAR(d.body->position().y, 10, 1.0f);
    // Full right input: up aims at (1, 1), a 45 degree lean to the right.
    s.SetInput(1, 0.4905f);
    s.Steps(200);
    // Rotation counts counter-clockwise, so a lean to the right is negative.
    EXPECT_NEAR(d.body->rotation(), -45, 3);
    EXPECT_FLOAT_EQ(d.controller->droneTilt(), 1);
}

TEST(DroneControllerTest, NoClimbInputSinksAndTheSpeedLimitActsBeforeTheStep) {
    VehicleScene s;
    Drone d = MakeDrone(s);
    s.Steps(25);
    EXPECT_LT(d.body->velocity().y, -3);
    // Limited to maxSpeed, then this step's forces and gravity integrate on top.
    d.body->SetVelocity({0, 30});
    s.SetInput(0, 1);
    s.Steps(1);
    // The 30 is cut to 8 first, then the step adds 10.19 * 0.02, giving about 8.204. A limit
    // applied after the forces would give 8, outside the tolerance.
    const float expected = 8 + (20 - 9.81f) * kStep;
    EXPECT_NEAR(d.body->velocity().y, expected, 0.02f);
    // Engine off: no limit and no thrust.
    d.controller->set_on(false);
    d.body->SetVelocity({0, -30});
    s.Steps(1);
    EXPECT_LT(d.body->velocity().y, -30);
}

// InitCopy hands the running state of the shown vehicle to one that is still inactive, so the
// copied values must also survive the activation. No step runs between the copy and the checks, as
// it would use up the pending forces.
TEST(AVehicleControllerTest, InitCopyCarriesPlaceMotionAndPendingForces) {
    VehicleScene s;
    Drone shown = MakeDrone(s);
    shown.body->gameObject()->transform().SetPosition({4, 3, 0});
    shown.body->SetRotation(25);
    shown.body->SetVelocity({2, -1});
    shown.body->SetAngularVelocity(40);
    Drone hidden = MakeDrone(s);
    hidden.controller->yOffset = 1.5f;
    hidden.body->gameObject()->SetActive(false);
    s.Steps(1);
    // Forces pending for the coming step, as a switch from a button press sees them.
    shown.body->SetVelocity({2, -1});
    shown.body->SetAngularVelocity(40);
    shown.body->AddForce({7, 3});
    shown.body->AddTorque(-2);
    const Vec3 from = shown.body->gameObject()->transform().position();
    const float rotation = shown.body->rotation();

    hidden.controller->InitCopy(shown.controller);
    shown.body->gameObject()->SetActive(false);
    hidden.body->gameObject()->SetActive(true);

    const Vec3 to = hidden.body->gameObject()->transform().position();
    EXPECT_FLOAT_EQ(to.x, from.x);
    EXPECT_FLOAT_EQ(to.y, from.y + 1.5f);
    // remainder drops whole turns, so 385 and 25 degrees would count as equal.
    EXPECT_NEAR(std::remainder(hidden.body->rotation() - rotation, 360.f), 0, 1e-3f);
    EXPECT_FLOAT_EQ(hidden.body->velocity().x, 2);
    EXPECT_FLOAT_EQ(hidden.body->velocity().y, -1);
    EXPECT_FLOAT_EQ(hidden.body->angularVelocity(), 40);
    EXPECT_FLOAT_EQ(hidden.body->totalForce().x, 7);
    EXPECT_FLOAT_EQ(hidden.body->totalForce().y, 3);
    EXPECT_FLOAT_EQ(hidden.body->totalTorque(), -2);
}

// Source and target are one object, so the copy must not disturb its own values: the height goes
// from 10 to 12 and the velocity stays.
TEST(AVehicleControllerTest, InitCopyFromItselfOnlyRisesByItsOffset) {
    VehicleScene s;
    Drone d = MakeDrone(s);
    d.controller->yOffset = 2;
    d.body->SetVelocity({3, 0});
    d.controller->InitCopy(d.controller);
    EXPECT_FLOAT_EQ(d.body->gameObject()->transform().position().y, 12);
    EXPECT_FLOAT_EQ(d.body->velocity().x, 3);
}

// A jet ski hull floating with gravity off, so only the controller moves it.
class JetSkiTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject* o = s.scene->CreateObject("JetSki");
        body = physics_test::AddBody(o, BodyType2D::Dynamic, 1);
        body->SetGravityScale(0);
        o->AddComponent<BoxCollider2D>()->SetSize({2, 0.5f});
        SceneObject* prop = o->CreateChild("Propeller");
        jet = o->AddComponent<game::JetSkiController>();
        jet->rbody2D = body;
        jet->propeller = prop;
        jet->motorForce = 10;
        jet->rotSpeed = 5;
        jet->maxSpeed = 6;
    }
    // A trigger, so the hull floats inside without being pushed out. The layer marks it as water,
    // not the name. The box reaches 5 to either side of x.
    SceneObject* Water(const std::string& name, float x) {
        SceneObject* w = s.scene->CreateObject(name);
        w->layer = Layers::NameToLayer("Water");
        w->transform().SetPosition({x, 0, 0});
        auto* box = w->AddComponent<BoxCollider2D>();
        box->SetSize({10, 10});
        box->SetTrigger(true);
        return w;
    }
    VehicleScene s;
    RigidBody2D* body = nullptr;
    game::JetSkiController* jet = nullptr;
};

TEST_F(JetSkiTest, ThrustOnlyInWaterButTiltAndLimitEverywhere) {
    // Same size as the water and also a trigger, so only the layer tells them apart.
    SceneObject* dry = s.scene->CreateObject("Dry");
    auto* box = dry->AddComponent<BoxCollider2D>();
    box->SetSize({10, 10});
    box->SetTrigger(true);
    s.SetInput(1, 0);
    s.Steps(20);
    EXPECT_FALSE(jet->isInContactWithWater());
    EXPECT_NEAR(body->velocity().x, 0, 1e-4f);
    s.SetInput(1, 1);
    body->SetVelocity({0, 20});
    s.Steps(1);
    EXPECT_GT(body->angularVelocity(), 0);
    EXPECT_NEAR(body->velocity().y, 6, 0.01f);

    Water("Sea", 0);
    body->SetVelocity({});
    body->SetAngularVelocity(0);
    body->SetRotation(0);
    s.SetInput(1, 0);
    s.Steps(10);
    EXPECT_TRUE(jet->isInContactWithWater());
    EXPECT_GT(body->velocity().x, 1);
}

// The contact is one flag, not a count: switching A off clears it although B, spanning x -4 to 6,
// still surrounds the hull.
TEST_F(JetSkiTest, LeavingOneOfTwoOverlappingWatersClearsTheOneFlag) {
    SceneObject* a = Water("A", 0);
    Water("B", 1);
    s.Steps(2);
    ASSERT_TRUE(jet->isInContactWithWater());
    a->SetActive(false);
    s.Steps(2);
    EXPECT_FALSE(jet->isInContactWithWater());
}

TEST(HelicopterTest, FuelBurnsOnlyWhileClimbingAndTheEngineIsCutByTheNextFrame) {
    VehicleScene s;
    Drone d = MakeDrone(s);
    auto* heli = d.body->gameObject()->AddComponent<game::Helicopter>();
    heli->droneController = d.controller;
    // 24 frames of 0.02 s use 0.48 and the 25th passes 0.49. A tank of 0.5 would leave the last
    // frame to rounding.
    heli->totalFlyTimeInSeconds = 0.49f;
    d.controller->set_on(false);
    s.Steps(1);
    EXPECT_TRUE(d.controller->on());  // filled and switched on at first showing
    EXPECT_FLOAT_EQ(heli->fuelPercent(), 1);
    for (Vec2 in : {Vec2{1, 0}, Vec2{0, -1}, Vec2{0, 0}}) {
        s.SetInput(in.x, in.y);
        s.Steps(5);
    }
    EXPECT_FLOAT_EQ(heli->fuelPercent(), 1);
    s.SetInput(0, 1);
    s.Steps(25);  // the 25th frame empties the tank
    EXPECT_LE(heli->timeLeftFlightInSeconds(), 0);
    // The frame that empties the tank still ends with the engine on; the cut comes one frame
    // later.
    EXPECT_TRUE(d.controller->on());
    s.Steps(1);
    EXPECT_FALSE(d.controller->on());
    // Switching away and back keeps the empty tank.
    d.body->gameObject()->SetActive(false);
    s.Steps(1);
    d.body->gameObject()->SetActive(true);
    s.Steps(1);
    EXPECT_FALSE(d.controller->on());
}

TEST(ForkControllerTest, ActionButtonRunsTheLiftMotor) {
    VehicleScene s;
    physics_test::MakeGround(*s.scene, 0);
    SceneObject* base = s.scene->CreateObject("Base");
    base->transform().SetPosition({0, 0.5f, 0});
    physics_test::AddBody(base, BodyType2D::Static);
    base->AddComponent<BoxCollider2D>()->SetSize({1, 1});
    RigidBody2D* fork = physics_test::MakeBox(*s.scene, "Fork", {2, 0.5f}, {1, 0.2f}, BodyType2D::Dynamic, 1);
    auto* lift = base->AddComponent<SliderJoint2D>();
    lift->SetAngle(90);
    lift->SetConnectedBody(fork);
    lift->SetMotor({1.0f, 200});
    lift->SetUseLimits(true);
    lift->SetLimits({0, 2});
    // Off at the start, so a running motor later can only come from the button.
    lift->SetUseMotor(false);
    auto* fc = base->AddComponent<game::ForkController>();
    fc->liftJoint = lift;
    s.Steps(10);
    const float low = fork->position().y;
    s.input->action1 = true;
    s.Steps(50);
    EXPECT_TRUE(lift->useMotor());
    // A motor speed of 1 for 50 steps, 1 s, lifts about 1, inside the limit of 2; 0.8 allows for
    // the start.
    EXPECT_GT(fork->position().y, low + 0.8f);
    s.input->action1 = false;
    s.Steps(1);
    EXPECT_FALSE(lift->useMotor());
}

}  // namespace

namespace {

// The rates fit propellerRotateSpeed * (0.5 + input length): 20 degrees a second without input and
// 60 at length 1, so half a second of input adds 30 to the first 20.
TEST(DroneControllerTest, PropellersSpinAboutTheirUpAxisWithTheInputOnlyWhileOn) {
    VehicleScene s;
    Drone d = MakeDrone(s);
    SceneObject* prop = d.body->gameObject()->CreateChild("Propeller");
    d.controller->propellers = {prop};
    d.controller->propellerRotateSpeed = 40;
    // Reads the spin from where the local x axis now points. A positive turn about y carries x
    // towards -z, hence the minus sign.
    auto turned = [&] {
        const Vec3 x = prop->transform().localRotation() * Vec3{1, 0, 0};
        return std::atan2(-x.z, x.x) * 57.2957795f;
    };
    s.Steps(50);  // no input: half speed, 20 degrees in 1 s
    EXPECT_NEAR(turned(), 20, 0.5f);
    s.SetInput(0.6f, 0.8f);  // length 1: one and a half times
    s.Steps(25);
    EXPECT_NEAR(turned(), 50, 0.5f);
    d.controller->set_on(false);
    s.Steps(25);
    EXPECT_NEAR(turned(), 50, 0.5f);
}

}  // namespace
