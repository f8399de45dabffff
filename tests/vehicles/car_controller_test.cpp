/*
 * Drives a simulated car on flat ground and checks what the controller does with the player's
 * input. The fixture joins the controller to a chassis with two motorised wheel joints; a test
 * sets the input, advances the physics by a number of steps and reads joint motors, positions and
 * speeds. Input has to be set before the steps that should react to it. Further tests cover the
 * boost flame, the centre of mass component and the friction trail of the back wheel.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "../engine/physics/physics_test_util.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/physics/wheel_joint_2d.h"
#include "engine/render/particle_system.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "vehicle_test_scene.h"
#include "vehicles/car_controller.h"
#include "vehicles/center_of_mass.h"
#include "vehicles/wheel_vfx.h"

using namespace engine;
using game::CarController;
using vehicles_testing::VehicleScene;

namespace {

class CarControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        physics_test::MakeGround(*s.scene, 0);
        car = physics_test::MakeCar(*s.scene, "Car", 0);
        controller = car.chassis->gameObject()->AddComponent<CarController>();
        controller->rbody2D = car.chassis;
        controller->frontwheel = car.frontJoint;
        controller->backwheel = car.backJoint;
        // The drive and brake values differ on purpose, so a test can tell from a motor's speed
        // and torque which of the two was applied: 720 and 40 for gas, 0 and 60 for the brake.
        controller->speedF = 720;
        controller->speedB = 0;
        controller->torqueF = 40;
        controller->torqueB = 60;
        controller->carRotationSpeed = 20;
        s.Steps(10);  // settle on the suspension
    }

    VehicleScene s;
    physics_test::Car car{};
    CarController* controller = nullptr;
};

TEST_F(CarControllerTest, GasRollsTowardsPlusXAndBrakeStopsIt) {
    // The car may have shifted while settling, so the distance is measured from here and not from
    // 0.
    const float x0 = car.chassis->position().x;
    s.SetInput(1, 0);
    s.Steps(100);
    EXPECT_GT(car.chassis->position().x, x0 + 5);
    EXPECT_GT(car.chassis->velocity().x, 3);
    EXPECT_TRUE(car.frontJoint->useMotor());
    // Driving towards plus x needs a negative motor speed, so speedF 720 arrives at the joint as
    // -720.
    EXPECT_FLOAT_EQ(car.frontJoint->motor().motorSpeed, -720);
    EXPECT_FLOAT_EQ(car.backJoint->motor().maxMotorTorque, 40);
    // speedB 0: the wheels are held with torqueB.
    s.SetInput(-1, 0);
    s.Steps(100);
    EXPECT_NEAR(car.chassis->velocity().x, 0, 0.1f);
    EXPECT_FLOAT_EQ(car.backJoint->motor().motorSpeed, 0);
    EXPECT_FLOAT_EQ(car.backJoint->motor().maxMotorTorque, 60);
    // No input (or NaN) releases both wheels.
    s.SetInput(std::nanf(""), 0);
    s.Steps(1);
    EXPECT_FALSE(car.frontJoint->useMotor());
    EXPECT_FALSE(car.backJoint->useMotor());
}

TEST_F(CarControllerTest, TractionFlagsChooseTheDrivenWheelsButBothAreReleased) {
    struct Case {
        bool front, back;
    };
    for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(std::to_string(c.front) + std::to_string(c.back));
        controller->TractionFront = c.front;
        controller->TractionBack = c.back;
        // Both motors are switched off first, so the flags read below come from this round's input
        // and not from the round before.
        car.frontJoint->SetUseMotor(false);
        car.backJoint->SetUseMotor(false);
        s.SetInput(1, 0);
        s.Steps(2);
        EXPECT_EQ(car.frontJoint->useMotor(), c.front);
        EXPECT_EQ(car.backJoint->useMotor(), c.back);
        // A motor switched on from outside is switched off too when the input returns to 0.
        car.frontJoint->SetUseMotor(true);
        car.backJoint->SetUseMotor(true);
        s.SetInput(0, 0);
        s.Steps(1);
        EXPECT_FALSE(car.frontJoint->useMotor());
        EXPECT_FALSE(car.backJoint->useMotor());
    }
}

TEST_F(CarControllerTest, PositiveDriveWinsAndOnlyNegativeBrakes) {
    // Only the sign of the input counts: 0.01 already gives the full -720, and -0.01 the full
    // brake with speed 0 and torque 60.
    s.SetInput(0.01f, 0);
    s.Steps(1);
    EXPECT_FLOAT_EQ(car.frontJoint->motor().motorSpeed, -720);
    s.SetInput(-0.01f, 0);
    s.Steps(1);
    EXPECT_FLOAT_EQ(car.frontJoint->motor().motorSpeed, 0);
    EXPECT_FLOAT_EQ(car.frontJoint->motor().maxMotorTorque, 60);
}

TEST_F(CarControllerTest, VerticalInputTiltsTheChassisInTheAir) {
    // Lift the car well off the ground and hold it there.
    car.chassis->SetPosition({0, 50});
    car.chassis->SetVelocity({});
    // Without gravity on the chassis and both wheels the car stays in the air, and no ground
    // contact can turn it.
    car.chassis->SetGravityScale(0);
    car.front->SetGravityScale(0);
    car.back->SetGravityScale(0);
    s.Steps(1);
    s.SetInput(0, 0);
    s.Steps(5);
    // Confirms that the car is not turning by itself before the tilt is tested.
    EXPECT_NEAR(car.chassis->angularVelocity(), 0, 1e-3f);
    s.SetInput(0, 1);
    s.Steps(10);
    const float ccw = car.chassis->angularVelocity();
    EXPECT_GT(ccw, 1);
    s.SetInput(0, -1);
    s.Steps(20);
    // Only a drop below the earlier value is asked for, not a turn in the other direction, since
    // the chassis first has to lose the spin it gained.
    EXPECT_LT(car.chassis->angularVelocity(), ccw);
}

TEST_F(CarControllerTest, BoostFlameBurnsForItsTimeThenStops) {
    SceneObject* flame = car.chassis->gameObject()->CreateChild("Boost");
    auto* fx = flame->AddComponent<ParticleSystem>();
    // Stopped first, so that any emission seen below comes from Boost.
    fx->Stop();
    controller->fxBoost = fx;
    controller->Boost(1);
    s.Steps(1);
    EXPECT_TRUE(fx->isEmitting());
    // The flame must still burn after 46 steps in total and be out after 56, so the end of a boost
    // of 1 has to lie between the two.
    s.Steps(45);
    EXPECT_TRUE(fx->isEmitting());
    s.Steps(10);
    EXPECT_FALSE(fx->isEmitting());
    EXPECT_LE(controller->boostTime(), 0);
}

TEST(CenterOfMassTest, SetsTheCentreOfMassOfItsBodyAtFirstActivation) {
    VehicleScene s;
    SceneObject* o = s.scene->CreateObject("Chassis");
    auto* body = physics_test::AddBody(o);
    o->AddComponent<BoxCollider2D>()->SetSize({2, 1});
    auto* com = o->AddComponent<game::CenterOfMass>();
    // Set after the component is added but before the first step, so the value is there when the
    // body is checked after that step.
    com->centerOfMass = {0.25f, -0.3f};
    s.Steps(1);
    EXPECT_FLOAT_EQ(body->centerOfMass().x, 0.25f);
    EXPECT_FLOAT_EQ(body->centerOfMass().y, -0.3f);
}

}  // namespace

namespace {

TEST_F(CarControllerTest, FrictionTrailShowsWhileTheBackWheelTouchesATrailLayer) {
    SceneObject* trailObject = s.scene->CreateObject("FrictionTrail");
    auto* trail = trailObject->AddComponent<ParticleSystem>();
    trail->Play();
    SceneObject* wheel = car.back->gameObject();
    wheel->SetActive(false);  // authored fields first, then the first activation
    auto* vfx = wheel->AddComponent<game::WheelVfx>();
    vfx->backWheel = wheel->GetComponent<CircleCollider2D>();
    vfx->fxFrictionTrail = trail;
    // The field is a bit mask with one bit per layer, so a layer number has to be shifted before
    // it is stored.
    vfx->trailLayers = 1 << Layers::Default;
    wheel->SetActive(true);
    s.Steps(1);
    s.Steps(3);
    EXPECT_TRUE(trail->isEmitting());
    // The effect follows the point of contact and not the wheel's centre: its height is that of
    // the ground at 0, while its x stays with the wheel.
    EXPECT_NEAR(trailObject->transform().position().y, 0, 0.05f);
    EXPECT_NEAR(trailObject->transform().position().x, car.back->position().x, 0.1f);
    // Off the ground: the contact ends and the trail stops.
    car.chassis->SetPosition({0, 20});
    s.Steps(3);
    EXPECT_FALSE(trail->isEmitting());
    // Another layer's ground leaves it off.
    vfx->trailLayers = 1 << Layers::Water;
    // The long run lets the car fall back towards the ground, whose layer is no longer in the
    // mask.
    s.Steps(120);
    EXPECT_FALSE(trail->isEmitting());
}

}  // namespace
