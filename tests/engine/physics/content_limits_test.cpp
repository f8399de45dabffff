// Level content that used to abort the game inside Box2D or send bodies to NaN: each value is
// refused at load with the file and the JSON path (or, when only the placement shows it, when the
// shape is built), and the rest of the level still runs with every body finite.
#include <gtest/gtest.h>

#include <cmath>

#include "../temp_resources.h"
#include "engine/common/log.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/resources/resources.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {

bool AllBodiesFinite(Scene& scene) {
    bool ok = true;
    for (auto& root : scene.roots())
        for (auto* rb : root->GetComponentsInChildren<RigidBody2D>(true)) {
            Vec3 p = rb->transform().position();
            ok &= std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(rb->transform().rotation().ZAngle());
        }
    return ok;
}

TEST(ContentLimitsTest, BadPhysicsValuesAreLeftOutAndTheLevelRuns) {
    struct Case {
        const char* node;  // extra fields of the falling object
        const char* components;  // its components after the RigidBody2D
        const char* body;  // fields of its RigidBody2D
        const char* message;  // what the log says: "<path>: <reason>" in Case.json, or a build-time error
    };
    const Case cases[] = {
        {"", R"({ "type": "CircleCollider2D", "radius": 1e30 })", "",
         "/components/1/radius: expected a number above 0 and at most 10000, got 1e+30; the CircleCollider2D is left "
         "out"},
        {R"("scale": 1e30,)", R"({ "type": "CircleCollider2D" })", "",
         "/scale: expected a number from -1e+06 to 1e+06"},
        {R"("position": [1e39, 2],)", R"({ "type": "CircleCollider2D" })", "", "/position: expected [x, y]"},
        {R"("position": [1e30, 2],)", R"({ "type": "CircleCollider2D" })", "", "/position: expected a number from"},
        {R"("rotation": 1e39,)", R"({ "type": "CircleCollider2D" })", "", "/rotation: expected an angle"},
        {"", R"({ "type": "EdgeCollider2D", "points": [[-1e30, 0], [1e30, 0]] })", "",
         "/components/1/points/0: expected coordinates from -100000 to 100000"},
        {"", R"({ "type": "CapsuleCollider2D", "size": [0.5, 1e38] })", "",
         "/components/1/size: expected a number above 0"},
        {"", R"({ "type": "BoxCollider2D", "density": -3 })", "", "/components/1/density: expected a number from 0"},
        {"", R"({ "type": "CircleCollider2D" })", R"(, "linearDrag": -5)",
         "/components/0/linearDrag: expected a number from 0"},
        {"", R"({ "type": "CircleCollider2D" })", R"(, "angularDrag": 1e38)", "/components/0/angularDrag"},
        {"", R"({ "type": "CircleCollider2D" })", R"(, "mass": 0)", "/components/0/mass: expected a number above 0"},
        {"", R"({ "type": "CircleCollider2D" })", R"(, "bodyType": 99)", "/components/0/bodyType: expected one of"},
        {"", R"({ "type": "CircleCollider2D" }, { "type": "HingeJoint2D", "motor": { "maxMotorTorque": -1 } })", "",
         "/components/2/motor/maxMotorTorque: expected a number from 0"},
        {"", R"({ "type": "CircleCollider2D" }, { "type": "WheelJoint2D", "suspension": { "frequency": -2 } })", "",
         "/components/2/suspension/frequency"},
        {"", R"({ "type": "CircleCollider2D", "sharedMaterial": "Wild" })", "",
         "Wild.json: /friction: expected a number from 0 to 100"},
        // Valid one by one, out of bounds once scaled: refused when the shape is built.
        {R"("scale": 10000,)", R"({ "type": "CircleCollider2D", "radius": 5 })", "",
         "circle collider out of bounds after scale"},
        // A sliver on the convex path (no decomposition): Box2D asserts on its area.
        {"", R"({ "type": "PolygonCollider2D", "paths": [[[0, 0], [0.02, 0], [0.01, 0.000003]]] })", "",
         "degenerate polygon outline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TempResources res;
        res.Write("Wild.json", R"({ "type": "PhysicsMaterial2D", "friction": -65535, "bounciness": 1e8 })");
        res.Write("Case.json",
                  std::string(R"({ "name": "Case", "position": [0, 2], )") + c.node +
                      R"( "components": [ { "type": "RigidBody2D")" + c.body + " }, " + c.components + " ] }");
        res.Write("Sound.json", R"({ "name": "Sound", "position": [3, 2], "components": [
                                     { "type": "RigidBody2D" }, { "type": "CircleCollider2D" } ] })");
        LogCapture log;
        auto prefab = Resources::LoadPrefab("Case");
        ASSERT_TRUE(prefab);
        Scene scene;
        MakeGround(scene);
        scene.Instantiate(*prefab->root);
        SceneObject* sound = scene.Instantiate(*Resources::LoadPrefab("Sound")->root);
        Steps(scene, 120);
        bool found = false;
        for (auto& e : log.entries())
            found |= e.level >= LogLevel::Warning && e.text.find(c.message) != std::string::npos;
        EXPECT_TRUE(found);
        EXPECT_TRUE(AllBodiesFinite(scene));
        // The sound neighbour fell and rests on the ground.
        float y = sound->transform().position().y;
        EXPECT_NEAR(y, 0.5f, 0.05f);
    }
}

TEST(ContentLimitsTest, ABodyThatGoesNonFiniteIsTakenOutAndNeverSteppedAgain) {
    Scene scene;
    MakeGround(scene);
    RigidBody2D* wild = MakeBall(scene, "Wild", {0, 3}, 0.5f);
    RigidBody2D* calm = MakeBall(scene, "Calm", {4, 3}, 0.5f);
    Steps(scene, 5);
    Vec3 before = wild->transform().position();
    LogCapture log;
    wild->SetVelocity({INFINITY, 0});
    wild->SetLinearDrag(-1);  // Box2D asserts on a negative damping
    Steps(scene, 1);
    EXPECT_TRUE(wild->faulted());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "rigid body went non-finite: taken out of the simulation"));
    Vec3 held = wild->transform().position();
    EXPECT_TRUE(std::isfinite(held.x) && std::isfinite(held.y));
    EXPECT_NEAR(held.y, before.y, 0.5f);
    Steps(scene, 60);
    EXPECT_EQ(wild->transform().position().x, held.x);
    EXPECT_EQ(wild->transform().position().y, held.y);
    EXPECT_NEAR(calm->transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
