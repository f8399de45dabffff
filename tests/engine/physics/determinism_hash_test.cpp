// A scripted 1,000-step scene hashed bit for bit: a change of the hash is a decision (a Box2D or
// layer change that alters results), never an accident.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/physics/polygon_collider_2d.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {

// Folds the exact bits of v into h, lowest byte first, so even a last-digit change in a float
// gives another hash; no tolerance applies. The shifts pick bytes by value, which keeps the result
// independent of the machine's byte order.
uint64_t Mix(uint64_t h, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) {
        h ^= (bits >> (8 * i)) & 0xffu;
        h *= 1099511628211ull;  // FNV-1a
    }
    return h;
}

uint64_t RunScriptedScene() {
    Scene scene;
    SceneObject* ground = scene.CreateObject("Ground");
    std::vector<Vec2> outline;
    // Wavy ground of 61 points from x = -30 to 30; the two corners at y = -5 then close the
    // outline.
    for (int i = 0; i <= 60; ++i) outline.push_back({-30.0f + i, 0.6f * std::sin(i * 0.45f)});
    outline.push_back({30, -5});
    outline.push_back({-30, -5});
    ground->AddComponent<PolygonCollider2D>()->SetPoints(outline);
    std::vector<RigidBody2D*> bodies;
    // Five columns by four rows: box 7 is column 2, row 1, and starts at (-7.8, 4.1).
    for (int i = 0; i < 20; ++i)
        bodies.push_back(
            MakeBox(scene, "Box" + std::to_string(i), {-10.0f + (i % 5) * 1.1f, 3.0f + (i / 5) * 1.1f}, {1, 1}));
    for (int i = 0; i < 5; ++i) bodies.push_back(MakeBall(scene, "Ball", {5.0f + i, 4.0f + i}, 0.3f));
    Car car = MakeCar(scene, "Car", -20, 1.5f);
    // The order of this list is the order of hashing, so reordering it changes the stored value.
    bodies.insert(bodies.end(), {car.chassis, car.front, car.back});
    for (int step = 0; step < 1000; ++step) {
        if (step == 50) Drive(car, -600, 150);
        if (step % 100 == 0) car.chassis->AddTorque(3);
        // Box 3 is hidden for steps 500 to 699 and then returns, which brings removal and re-entry
        // into the hash.
        if (step == 500) bodies[3]->gameObject()->SetActive(false);
        if (step == 700) bodies[3]->gameObject()->SetActive(true);
        scene.Frame(kStep);
    }
    uint64_t h = 14695981039346656037ull;
    for (RigidBody2D* b : bodies) {
        h = Mix(h, b->position().x);
        h = Mix(h, b->position().y);
        h = Mix(h, b->rotation());
        h = Mix(h, b->velocity().x);
        h = Mix(h, b->velocity().y);
        h = Mix(h, b->angularVelocity());
    }
    return h;
}

TEST(PhysicsDeterminismTest, ScriptedSceneHashMatchesTheStoredValue) {
    uint64_t first = RunScriptedScene();
    // A second run in the same process must agree first; that separates leftover state from a
    // changed result.
    EXPECT_EQ(first, RunScriptedScene());
    EXPECT_EQ(first, 0xf54262dfcdce458dull) << std::hex << "hash 0x" << first;
}

}  // namespace
