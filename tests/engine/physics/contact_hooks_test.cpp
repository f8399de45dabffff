/*
 * Checks which contact hooks arrive, how often and with what data. HookRecorder logs each call as
 * a kind and the name of the other object: "enter", "stay" and "exit" for triggers, "center" and
 * "cexit" for collisions. The tests advance the scene a known number of steps and compare counts,
 * relying on the step that brings an enter bringing no stay for the same pair. The later tests use
 * small counting components instead and compare them with the world's own delivery counter, to
 * show that pairs without a listener cost no calls.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/polygon_collider_2d.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {

TEST(ContactHooksTest, TriggerStayIsOncePerStepPerPairOnColliderAndBodyObjects) {
    Scene scene;
    SceneObject* zone = scene.CreateObject("Zone");
    auto* zoneBox = zone->AddComponent<BoxCollider2D>();
    zoneBox->SetSize({6, 6});
    zoneBox->SetTrigger(true);
    auto* zoneRec = zone->AddComponent<HookRecorder>();

    // An L-shaped collider on a child of the body: three convex pieces, one pair.
    SceneObject* body = scene.CreateObject("Body");
    // Without gravity the body stays inside the zone, so no exit can disturb the counts.
    AddBody(body)->SetGravityScale(0);
    auto* bodyRec = body->AddComponent<HookRecorder>();
    SceneObject* shape = body->CreateChild("Shape");
    auto* poly = shape->AddComponent<PolygonCollider2D>();
    poly->SetPoints({{0, 0}, {2, 0}, {2, 0.5f}, {0.5f, 0.5f}, {0.5f, 2}, {0, 2}});
    auto* shapeRec = shape->AddComponent<HookRecorder>();
    // With a single shape the test would pass without showing that several shapes are merged into
    // one pair.
    ASSERT_GE(poly->shapeCount(), 2);

    Steps(scene, 10);
    for (HookRecorder* r : {bodyRec, shapeRec}) {
        EXPECT_EQ(r->Count("enter:Zone"), 1);
        EXPECT_EQ(r->Count("stay:Zone"), 9);
        // One enter and nine stays account for all ten steps, so nothing else was logged, such as
        // a second call for another piece.
        EXPECT_EQ(r->log.size(), 10u);
    }
    // The zone hears the name of the object that holds the collider, not that of the body above
    // it.
    EXPECT_EQ(zoneRec->Count("enter:Shape"), 1);
    EXPECT_EQ(zoneRec->Count("stay:Shape"), 9);
}

TEST(ContactHooksTest, BoxCrossingAManySegmentChainEntersAndExitsOnce) {
    Scene scene;
    SceneObject* ground = scene.CreateObject("Ground");
    std::vector<Vec2> outline;
    // 41 points one unit apart, with bumps of at most 0.004, make 40 nearly level segments. The
    // two points after the loop close the outline underneath.
    for (int i = 0; i <= 40; ++i) outline.push_back({-20.0f + i, 0.004f * std::sin(i * 1.3f)});
    outline.push_back({20, -2});
    outline.push_back({-20, -2});
    ground->AddComponent<PolygonCollider2D>()->SetPoints(outline);
    auto* groundRec = ground->AddComponent<HookRecorder>();

    RigidBody2D* box = MakeBox(scene, "Box", {-15, 0.55f}, {1, 1});
    for (int i = 0; i < 100; ++i) {  // 10 m across 10 segments
        // Renews only the horizontal speed, which friction would wear down, and leaves the fall to
        // the simulation.
        box->SetVelocity({5, box->velocity().y});
        scene.Frame(kStep);
    }
    // Shows that the box really travelled: from -15 it should get to about -5. Had it snagged on a
    // joint between segments, the single enter below would prove little.
    EXPECT_GT(box->position().x, -6);
    EXPECT_EQ(groundRec->Count("center:Box"), 1);
    EXPECT_EQ(groundRec->Count("cexit:Box"), 0);
    // Lifts the box clear of the ground, so the next step must end the pair.
    box->SetPosition({0, 30});
    scene.Frame(kStep);
    EXPECT_EQ(groundRec->Count("center:Box"), 1);
    EXPECT_EQ(groundRec->Count("cexit:Box"), 1);
}

TEST(ContactHooksTest, CollisionDataNamesTheOtherSideWithNormalTowardTheOwnCollider) {
    Scene scene;
    BoxCollider2D* ground = MakeGround(scene);
    auto* groundRec = ground->gameObject()->AddComponent<HookRecorder>();
    RigidBody2D* ball = MakeBall(scene, "Ball", {0, 0.6f}, 0.5f);
    auto* ballRec = ball->gameObject()->AddComponent<HookRecorder>();
    Steps(scene, 10);
    ASSERT_EQ(ballRec->Count("center:Ground"), 1);
    const Collision2D& seenByBall = ballRec->lastCollision;
    EXPECT_EQ(seenByBall.collider, ground);
    // The ground has no rigid body, so the ball sees a collider but a null body.
    EXPECT_EQ(seenByBall.rigidbody, nullptr);
    EXPECT_EQ(seenByBall.ownRigidbody, ball);
    ASSERT_GE(seenByBall.contactCount(), 1);
    // Each side gets its own view of the same contact: the normal points up for the ball and down
    // for the ground.
    EXPECT_NEAR(seenByBall.GetContact(0).normal.y, 1, 1e-4);
    EXPECT_NEAR(seenByBall.GetContact(0).point.y, 0, 0.02);
    const Collision2D& seenByGround = groundRec->lastCollision;
    EXPECT_EQ(seenByGround.rigidbody, ball);
    ASSERT_GE(seenByGround.contactCount(), 1);
    EXPECT_NEAR(seenByGround.GetContact(0).normal.y, -1, 1e-4);
}

// The ways a touching collider can vanish without moving apart. The first two can be undone and
// the last two cannot, which decides whether the test goes on to bring the ball back.
enum class Removal { DisableCollider, HideObject, DestroyObject, DestroyCollider };

class ExitOnRemovalTest : public ::testing::TestWithParam<Removal> {};

TEST_P(ExitOnRemovalTest, SendsExactlyOneExitToTheOtherSide) {
    Scene scene;
    BoxCollider2D* ground = MakeGround(scene);
    auto* groundRec = ground->gameObject()->AddComponent<HookRecorder>();
    SceneObject* zone = scene.CreateObject("Zone");
    auto* zoneBox = zone->AddComponent<BoxCollider2D>();
    zoneBox->SetTrigger(true);
    zoneBox->SetSize({4, 4});
    auto* zoneRec = zone->AddComponent<HookRecorder>();
    RigidBody2D* ball = MakeBall(scene, "Ball", {0, 0.6f}, 0.5f);
    auto* collider = ball->GetComponent<CircleCollider2D>();
    // The ball falls 0.1 to the ground while inside the zone, so one removal has to end both a
    // collision pair and a trigger pair.
    Steps(scene, 15);
    ASSERT_EQ(groundRec->Count("center:Ball"), 1);
    ASSERT_EQ(zoneRec->Count("enter:Ball"), 1);

    switch (GetParam()) {
        case Removal::DisableCollider: collider->SetEnabled(false); break;
        case Removal::HideObject: ball->gameObject()->SetActive(false); break;
        case Removal::DestroyObject: scene.Destroy(ball->gameObject()); break;
        case Removal::DestroyCollider: scene.Destroy(collider); break;
    }
    Steps(scene, 3);
    EXPECT_EQ(groundRec->Count("cexit:Ball"), 1);
    EXPECT_EQ(zoneRec->Count("exit:Ball"), 1);
    // No stay after the exit (a deferred destruction still has the frame's step to go).
    auto exitAt = std::find(zoneRec->log.begin(), zoneRec->log.end(), "exit:Ball");
    // Were the exit missing, the search would give end() and this count would be 0, so it means
    // something only together with the exit check above.
    EXPECT_EQ(std::count(exitAt, zoneRec->log.end(), "stay:Ball"), 0);

    // Only here do the collider and its object still exist; after a destruction the pointers must
    // not be used. Both switches are set whichever was off, and the return counts as a new enter,
    // the second in all.
    if (GetParam() == Removal::DisableCollider || GetParam() == Removal::HideObject) {
        collider->SetEnabled(true);
        ball->gameObject()->SetActive(true);
        Steps(scene, 2);
        EXPECT_EQ(zoneRec->Count("enter:Ball"), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Removals, ExitOnRemovalTest,
                         ::testing::Values(Removal::DisableCollider, Removal::HideObject, Removal::DestroyObject,
                                           Removal::DestroyCollider));

TEST(ContactHooksTest, ColliderDisabledWhileHiddenStaysOffWhenShown) {
    // No hook tells a collider it was disabled while its object was hidden; the step notices.
    Scene scene;
    BoxCollider2D* ground = MakeGround(scene);
    auto* groundRec = ground->gameObject()->AddComponent<HookRecorder>();
    RigidBody2D* box = MakeBox(scene, "Box", {0, 0.5f}, {1, 1});
    Steps(scene, 5);
    box->gameObject()->SetActive(false);
    box->GetComponent<BoxCollider2D>()->SetEnabled(false);
    box->gameObject()->SetActive(true);
    Steps(scene, 30);
    // Had showing the object also revived the collider, the box would have stayed at y 0.5 and the
    // ground would have logged a second enter.
    EXPECT_LT(box->position().y, -0.5f);  // fell through the ground
    EXPECT_EQ(groundRec->Count("center:Box"), 1);
    EXPECT_EQ(box->GetComponent<BoxCollider2D>()->shapeCount(), 0);
}

TEST(ContactHooksTest, HooksMayChangeTheWorld) {
    Scene scene;
    SceneObject* zone = scene.CreateObject("Zone");
    auto* zoneBox = zone->AddComponent<BoxCollider2D>();
    zoneBox->SetTrigger(true);
    zoneBox->SetSize({4, 4});
    auto* zoneRec = zone->AddComponent<HookRecorder>();
    RigidBody2D* a = MakeBall(scene, "A", {0, 0}, 0.3f);
    RigidBody2D* b = MakeBall(scene, "B", {1, 0}, 0.3f);
    a->SetGravityScale(0);
    b->SetGravityScale(0);
    // The first entry switches the zone off, destroys one ball at once and pushes the other.
    bool done = false;
    zoneRec->onTriggerEnter = [&](Collider2D*) {
        // Keeps the body of the hook to one run. A second entry would otherwise reach for b after
        // it was destroyed and push a again.
        if (done) return;
        done = true;
        zoneBox->SetEnabled(false);
        scene.DestroyImmediate(b->gameObject());
        a->AddForce({0, 100}, ForceMode2D::Impulse);
        MakeBox(scene, "New", {5, 5}, {1, 1});
    };
    Steps(scene, 3);
    EXPECT_EQ(zoneRec->Count("enter:A"), 1);
    EXPECT_EQ(zoneRec->Count("exit:A"), 1);  // from switching itself off inside the hook
    // The impulse was given inside the hook, so this shows that it was not lost when the step
    // finished.
    EXPECT_GT(a->velocity().y, 50);
    EXPECT_NE(scene.Find("New"), nullptr);
}

}  // namespace

namespace {

// Hears only its own body's resting contacts.
struct StayCounter : engine::Component {
    // Equals the number of steps in which the pair was reported as staying; the enter is not
    // counted, as there is no hook for it.
    int stays = 0;
    void OnCollisionStay2D(const engine::Collision2D&) override { ++stays; }
};
// Overrides nothing itself, so its hooks must be found through its base.
struct DerivedStayCounter : StayCounter {};
// Hears its stays only while its pair moves.
struct MovingStayCounter : StayCounter {
    // Takes the stays-at-rest bit out of the type's hook mask, while the collision-stay bit
    // remains, as the assertions below check.
    static constexpr bool kNoStaysAtRest = true;
};

// Which hooks a type overrides is known from the type alone.
static_assert(engine::ContactHooksOf<StayCounter>() ==
              (engine::contact_hooks::kCollisionStay | engine::contact_hooks::kStaysAtRest));
static_assert(engine::ContactHooksOf<DerivedStayCounter>() == engine::ContactHooksOf<StayCounter>());
static_assert(engine::ContactHooksOf<MovingStayCounter>() == engine::contact_hooks::kCollisionStay);
static_assert(engine::ContactHooksOf<HookRecorder>() == engine::contact_hooks::kAll);
// The physics components themselves listen to nothing, so a plain body with a collider asks for no
// deliveries.
static_assert(engine::ContactHooksOf<RigidBody2D>() == 0 && engine::ContactHooksOf<BoxCollider2D>() == 0);

// The boxes are 1 wide and stand 2 apart, so none touches its neighbour and the 20 pairs are each
// one box with the ground. The first of the 50 steps brings the enter, which leaves about 49
// stays; the bound of 48 allows for one step more.
TEST(ContactHooksTest, OnlyPairsSomebodyListensToAreDelivered) {
    Scene scene;
    MakeGround(scene);
    std::vector<RigidBody2D*> boxes;
    for (int i = 0; i < 20; ++i)
        boxes.push_back(MakeBox(scene, "Box" + std::to_string(i), {i * 2.0f - 20, 0.5f}, {1, 1}));
    auto* heard = boxes[3]->gameObject()->AddComponent<StayCounter>();
    Steps(scene, 50);
    PhysicsWorld& world = PhysicsWorld::Of(scene);
    EXPECT_EQ(world.pairCount(), 20);
    EXPECT_GE(heard->stays, 48);
    // The 19 other boxes resting on the ground made no delivery at all, nor did the heard box's
    // enter (its component has no enter hook).
    EXPECT_EQ(world.hookDeliveries(), static_cast<uint64_t>(heard->stays));

    // A listener added later hears from the next step on; one made without its type known (no
    // AddComponent<T>) hears every hook, as before.
    auto* late = boxes[7]->gameObject()->AddComponent<DerivedStayCounter>();
    // Handing over a ready-made component as a base pointer hides its type from the scene, so no
    // hook mask can be taken from it.
    auto* untyped = static_cast<StayCounter*>(
        boxes[9]->gameObject()->AddComponent(std::unique_ptr<engine::Component>(new StayCounter())));
    Steps(scene, 5);
    // Both joined a contact that had long begun, so every one of the five steps is a stay.
    EXPECT_EQ(late->stays, 5);
    EXPECT_EQ(untyped->stays, 5);
}

TEST(ContactHooksTest, StaysAtRestReachOnlyThoseThatHearThem) {
    Scene scene;
    MakeGround(scene);
    RigidBody2D* resting = MakeBox(scene, "Resting", {-3, 0.5f}, {1, 1});
    RigidBody2D* settling = MakeBox(scene, "Settling", {3, 0.5f}, {1, 1});
    auto* always = resting->gameObject()->AddComponent<StayCounter>();
    auto* moving = settling->gameObject()->AddComponent<MovingStayCounter>();
    Steps(scene, 100);  // both asleep on the ground after half a second
    // The counts below have meaning only if both boxes are asleep, hence the hard stop.
    ASSERT_FALSE(resting->IsAwake());
    ASSERT_FALSE(settling->IsAwake());
    // Baselines taken at rest, so that the next 20 steps show only what sleeping pairs deliver.
    const int alwaysAsleep = always->stays, movingAsleep = moving->stays;
    EXPECT_GT(movingAsleep, 10);  // heard while settling
    const uint64_t deliveries = PhysicsWorld::Of(scene).hookDeliveries();
    Steps(scene, 20);
    EXPECT_EQ(always->stays, alwaysAsleep + 20);
    EXPECT_EQ(moving->stays, movingAsleep);
    // The 20 new deliveries are all for the box that hears stays at rest; the other pair adds
    // none.
    EXPECT_EQ(PhysicsWorld::Of(scene).hookDeliveries(), deliveries + 20);
    // Woken, the pair moves again and is heard from the next step on.
    settling->WakeUp();
    // Three steps are far too few for the box to fall asleep again, so each must bring a stay.
    Steps(scene, 3);
    EXPECT_EQ(moving->stays, movingAsleep + 3);
}

}  // namespace
