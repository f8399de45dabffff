// A world where every body sleeps and nothing changed is not stepped by Box2D; what the game
// changes while it sleeps still reaches Box2D at the next step.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/physics_2d.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {

constexpr int kBoxLayer = 9;

struct Resting {
    Scene scene;
    BoxCollider2D* ground = MakeGround(scene);
    RigidBody2D* box = MakeBox(scene, "Box", {0, 0.5f}, {1, 1});
    HookRecorder* hooks = box->gameObject()->AddComponent<HookRecorder>();
    PhysicsWorld& world = PhysicsWorld::Of(scene);

    Resting() {
        box->gameObject()->layer = kBoxLayer;
        Steps(scene, 150);  // settled and asleep
    }
};

TEST(IdleStepTest, ASleepingWorldIsNotSteppedButStillHearsItsStays) {
    Resting r;
    ASSERT_FALSE(r.box->IsAwake());
    const int64_t idle = r.world.idleSteps();
    EXPECT_GT(idle, 0);
    const Vec2 at = r.box->position();
    const int stays = r.hooks->Count("cstay:Ground");
    Steps(r.scene, 10);
    EXPECT_EQ(r.world.idleSteps(), idle + 10);
    EXPECT_EQ(r.box->position(), at);
    EXPECT_EQ(r.hooks->Count("cstay:Ground"), stays + 10);  // still touching, still told so

    // Woken by a force: Box2D steps again, and once asleep it rests once more.
    r.box->AddForce({0, 400});
    Steps(r.scene, 1);
    EXPECT_EQ(r.world.idleSteps(), idle + 10);
    EXPECT_GT(r.box->position().y, at.y);
    Steps(r.scene, 200);
    EXPECT_FALSE(r.box->IsAwake());
    EXPECT_GT(r.world.idleSteps(), idle + 10);
}

// Changes that wake no body: each must still be stepped by Box2D.
TEST(IdleStepTest, ChangesThatWakeNothingStillReachBox2D) {
    {
        // Layers that stop colliding end the resting contact.
        Resting r;
        Physics2D::IgnoreLayerCollision(kBoxLayer, r.ground->gameObject()->layer);
        Steps(r.scene, 2);
        Physics2D::IgnoreLayerCollision(kBoxLayer, r.ground->gameObject()->layer, false);
        EXPECT_EQ(r.hooks->Count("cexit:Ground"), 1);
    }
    {
        // So does a box moved to a layer that does not collide with the ground, nothing else
        // changed.
        Resting r;
        Physics2D::IgnoreLayerCollision(kBoxLayer + 1, r.ground->gameObject()->layer);
        Steps(r.scene, 2);
        r.box->gameObject()->layer = kBoxLayer + 1;
        Steps(r.scene, 2);
        Physics2D::IgnoreLayerCollision(kBoxLayer + 1, r.ground->gameObject()->layer, false);
        EXPECT_EQ(r.hooks->Count("cexit:Ground"), 1);
    }
    {
        // A shape that now overlaps a sleeping box is found and touches it once the box wakes.
        Resting r;
        MakeBox(r.scene, "Post", {0.2f, 1.4f}, {0.5f, 1}, BodyType2D::Static);
        Steps(r.scene, 2);
        r.box->WakeUp();
        Steps(r.scene, 2);
        EXPECT_EQ(r.hooks->Count("center:Post"), 1);
    }
    {
        // A step of another length goes to Box2D.
        Resting r;
        const int64_t idle = r.world.idleSteps();
        r.scene.time.fixedDeltaTime = 0.01f;
        r.scene.Frame(0.01f);
        EXPECT_EQ(r.world.idleSteps(), idle);
        r.scene.Frame(0.01f);
        EXPECT_EQ(r.world.idleSteps(), idle + 1);
    }
}

// Bodies frozen in place (planks of a bridge laid edge to edge, on their banks) push each other
// inside every step and are put back after it: held still, with nothing free to move touching
// them, they sleep as resting bodies do; a body that lands on them wakes them and is held up.
TEST(IdleStepTest, FrozenBodiesPushingEachOtherStillSleep) {
    Scene scene;
    MakeGround(scene, 0, 4);
    std::vector<RigidBody2D*> planks;
    for (int i = 0; i < 3; ++i) {
        planks.push_back(MakeBox(scene, "Plank", {2.0f + 6.0f * static_cast<float>(i), -0.2f}, {6, 0.4f}));
        planks.back()->SetConstraints(Constraints2D::FreezeAll);
    }
    PhysicsWorld& world = PhysicsWorld::Of(scene);
    Steps(scene, 60);
    for (RigidBody2D* p : planks) EXPECT_FALSE(p->IsAwake());
    const int64_t idle = world.idleSteps();
    Steps(scene, 5);
    EXPECT_EQ(world.idleSteps(), idle + 5);

    RigidBody2D* load = MakeBox(scene, "Load", {8, 1}, {1, 1});
    Steps(scene, 20);
    EXPECT_TRUE(planks[1]->IsAwake());  // the load rests on it
    EXPECT_NEAR(load->position().y, 0.5f, 0.05f);
    for (size_t i = 0; i < planks.size(); ++i)
        EXPECT_EQ(planks[i]->position(), (Vec2{2.0f + 6.0f * static_cast<float>(i), -0.2f})) << i;
    // Taken away, it leaves them to sleep again.
    scene.Destroy(load->gameObject());
    Steps(scene, 60);
    for (RigidBody2D* p : planks) EXPECT_FALSE(p->IsAwake());
}

}  // namespace
