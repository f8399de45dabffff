/*
 * Loads physics components from JSON prefabs written to temporary resources and checks what comes
 * out. The good prefab is instantiated twice and simulated, to show that references between
 * objects are resolved within each clone. The bad one shows that faulty fields are logged while
 * the prefab still loads. The log capture has to exist before the load, or the messages would be
 * missed.
 */
#include <gtest/gtest.h>

#include "../temp_resources.h"
#include "engine/common/log.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/resources/resources.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {

TEST(PhysicsTemplateTest, VehicleLoadsAndEachCloneDrivesItsOwnWheels) {
    TempResources res;
    res.Write("Materials/Ice.json", R"({ "type": "PhysicsMaterial2D", "friction": 0.05, "bounciness": 0.25 })");
    // The wheel sits at the joint's anchor, (0.7, -0.5), and its lowest point is at 0.9 - 0.5 -
    // 0.4 = 0, on the ground. "Wheel#RigidBody2D" names a child object and the component wanted on
    // it.
    res.Write("Buggy.json", R"({
      "name": "Buggy", "position": [0, 0.9],
      "components": [
        { "type": "RigidBody2D", "mass": 4, "constraints": "None" },
        { "type": "BoxCollider2D", "size": [2, 0.4], "sharedMaterial": "Materials/Ice" },
        { "type": "WheelJoint2D", "connectedBody": "Wheel#RigidBody2D", "anchor": [0.7, -0.5],
          "suspension": { "frequency": 5, "dampingRatio": 0.7, "angle": 90 },
          "useMotor": true, "motor": { "motorSpeed": -720, "maxMotorTorque": 200 } }
      ],
      "children": [
        { "name": "Wheel", "position": [0.7, -0.5], "components": [
          { "type": "RigidBody2D", "mass": 0.5, "bodyType": "Dynamic" },
          { "type": "CircleCollider2D", "radius": 0.4 } ] },
        { "name": "Roof", "components": [
          { "type": "PolygonCollider2D", "isTrigger": true,
            "paths": [[[-1, 0.2], [1, 0.2], [0, 0.8]]] } ] }
      ]
    })");
    LogCapture log;
    auto prefab = Resources::LoadPrefab("Buggy");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    Scene scene;
    MakeGround(scene);
    SceneObject* one = scene.Instantiate(*prefab->root);
    SceneObject* two = scene.Instantiate(*prefab->root);
    // Set 20 m apart so that the two cars cannot touch during the run.
    two->transform().SetPosition({-20, 0.9f, 0});
    for (SceneObject* car : {one, two}) {
        auto* joint = car->GetComponent<WheelJoint2D>();
        // Both clones have a child called "Wheel"; the joint must hold the one under its own car,
        // not the other clone's or the template's.
        EXPECT_EQ(joint->connectedBody(), car->Find("Wheel")->GetComponent<RigidBody2D>());
        EXPECT_TRUE(joint->isCreated());
        EXPECT_FLOAT_EQ(car->GetComponent<BoxCollider2D>()->friction(), 0.05f);
        EXPECT_TRUE(car->Find("Roof")->GetComponent<PolygonCollider2D>()->isTrigger());
    }
    Steps(scene, 50);
    // The motor speed of -720 drives toward +x, so both cars must gain at least half a metre from
    // their own starts, 0 and -20.
    EXPECT_GT(one->transform().position().x, 0.5f);
    EXPECT_GT(two->transform().position().x, -19.5f);
    // The template never runs.
    EXPECT_EQ(prefab->root->transform().position().x, 0);
}

TEST(PhysicsTemplateTest, BadPhysicsFieldsAreReportedWithTheirPath) {
    TempResources res;
    // Three kinds of fault: an unknown enum name, text where a number belongs, and a reference to
    // an object that does not exist.
    res.Write("Bad.json", R"({
      "name": "Bad",
      "components": [
        { "type": "RigidBody2D", "bodyType": "Floating", "mass": "heavy" },
        { "type": "HingeJoint2D", "connectedBody": "Nowhere#RigidBody2D" }
      ]
    })");
    LogCapture log;
    auto prefab = Resources::LoadPrefab("Bad");
    // A faulty field does not fail the load; the prefab is still returned.
    ASSERT_TRUE(prefab);
    EXPECT_TRUE(log.Contains("bodyType"));
    EXPECT_TRUE(log.Contains("mass"));
    EXPECT_TRUE(log.Contains("connectedBody"));
}

}  // namespace
