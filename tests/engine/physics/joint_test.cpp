/*
 * Checks wheel, hinge and slider joints through the motion they cause rather than through solver
 * values. Each test builds a small scene, lets it run, changes a joint setting and runs it again
 * before measuring positions or velocities. The car tests settle on the suspension first, so that
 * the drop onto the springs is not taken for travel.
 */
#include <gtest/gtest.h>

#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/slider_joint_2d.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {

struct DriveCase {
    float motorSpeed;  // degrees per second, counter-clockwise positive
    int direction;  // sign of the car's travel along x
};

class CarDriveTest : public ::testing::TestWithParam<DriveCase> {};

// Clockwise is negative, and a wheel turning clockwise on the ground rolls toward +x. At -720
// degrees per second (about 12.6 rad/s) a wheel of radius 0.4 rolls at about 5 m/s, so the 100
// steps, 2 s, leave ample room above the 3 m asked for.
TEST_P(CarDriveTest, MotorSpeedSignGivesTheDirectionOfTravel) {
    Scene scene;
    MakeGround(scene);
    Car car = MakeCar(scene, "Car", 0);
    Steps(scene, 25);  // settle on the suspension
    float start = car.chassis->position().x;
    Drive(car, GetParam().motorSpeed);
    EXPECT_EQ(car.frontJoint->motor().motorSpeed, GetParam().motorSpeed);
    EXPECT_TRUE(car.frontJoint->useMotor());
    Steps(scene, 100);
    float travelled = car.chassis->position().x - start;
    if (GetParam().direction == 0) EXPECT_NEAR(travelled, 0, 0.05f);
    else EXPECT_GT(travelled * GetParam().direction, 3.0f);
    // Wheels stay on their chassis: the suspension holds them below it.
    EXPECT_NEAR(car.front->position().x - car.chassis->position().x, 0.7f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, CarDriveTest,
                         ::testing::Values(DriveCase{-720, +1}, DriveCase{720, -1}, DriveCase{0, 0}));

TEST(JointTest, MotorOffLetsTheWheelsRollFree) {
    Scene scene;
    MakeGround(scene);
    Car car = MakeCar(scene, "Car", 0);
    Steps(scene, 25);
    // Only the chassis is pushed; the wheels are pulled along by their joints and spun by the
    // ground. Rolling at 2 m/s means 5 rad/s, about 286 degrees per second clockwise, hence the
    // bound of -100.
    car.chassis->SetVelocity({4, 0});
    car.frontJoint->SetUseMotor(false);
    car.backJoint->SetUseMotor(false);
    Steps(scene, 25);
    EXPECT_GT(car.chassis->velocity().x, 2);  // a held wheel (speed 0 motor) would brake it
    EXPECT_LT(car.front->angularVelocity(), -100);
}

TEST(JointTest, DisabledJointIsRecreatedFromItsDefinitionNotThePose) {
    Scene scene;
    RigidBody2D* bob = MakeBox(scene, "Bob", {2, 5}, {0.5f, 0.5f});
    auto* hinge = bob->gameObject()->AddComponent<HingeJoint2D>();
    Steps(scene, 10);
    EXPECT_NEAR(bob->position().y, 5, 0.01f);  // pinned to the world at its centre
    // While the joint is off the bob falls. Had enabling taken the anchor from the current pose,
    // the bob would stay below 4.5 instead of returning to (2, 5).
    hinge->SetEnabled(false);
    EXPECT_FALSE(hinge->isCreated());
    Steps(scene, 20);
    EXPECT_LT(bob->position().y, 4.5f);
    hinge->SetEnabled(true);
    EXPECT_TRUE(hinge->isCreated());
    Steps(scene, 40);
    EXPECT_NEAR(bob->position().x, 2, 0.05f);
    EXPECT_NEAR(bob->position().y, 5, 0.05f);
}

TEST(JointTest, SliderMotorDrivesToItsLimitAlongTheAngle) {
    Scene scene;
    RigidBody2D* plate = MakeBox(scene, "Plate", {0, 0}, {1, 0.2f});
    auto* slider = plate->gameObject()->AddComponent<SliderJoint2D>();
    // The angle turns the slide axis upright, so the limits are heights. 3 m/s over 1.2 s would
    // cover 3.6 m, and the limit must stop the plate at 1.5.
    slider->SetAngle(90);
    slider->SetLimits({0, 1.5f});
    slider->SetMotor({3, 1000});
    Steps(scene, 60);
    EXPECT_NEAR(plate->position().x, 0, 1e-3);
    EXPECT_NEAR(plate->position().y, 1.5f, 0.02f);
    EXPECT_NEAR(plate->rotation(), 0, 0.01f);
    slider->SetUseMotor(false);
    Steps(scene, 60);
    EXPECT_NEAR(plate->position().y, 0, 0.02f);  // falls back to the lower limit
}

TEST(JointTest, ConnectedBodiesDoNotCollideUnlessAsked) {
    Scene scene;
    RigidBody2D* a = MakeBox(scene, "A", {0, 0}, {1, 1});
    // The unit boxes overlap by half their width, so a contact exists as soon as the pair may
    // collide.
    RigidBody2D* b = MakeBox(scene, "B", {0.5f, 0}, {1, 1});
    a->SetGravityScale(0);
    b->SetGravityScale(0);
    auto* hinge = a->gameObject()->AddComponent<HingeJoint2D>();
    hinge->SetConnectedBody(b);
    Steps(scene, 5);
    EXPECT_FALSE(a->IsTouchingLayers());
    hinge->SetEnableCollision(true);
    Steps(scene, 2);
    EXPECT_TRUE(a->IsTouchingLayers());
}

}  // namespace
