/*
 * Pins down how a rigid body handles forces, hiding, constraints, kinematic moves, teleports,
 * parenting and mass. Most tests turn gravity off, so that velocities follow from the applied
 * forces alone and can be compared with hand-computed values. Forces gather on the body until a
 * step consumes them, and a hidden body keeps both its motion and its pending forces. After a step
 * the body's placement is written to its object's transform, which several tests check beside the
 * body itself.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics_2d.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {

TEST(RigidBodyTest, PendingForceReadsBackUntilTheStepAppliesIt) {
    Scene scene;
    RigidBody2D* rb = MakeBox(scene, "Box", {0, 0}, {1, 1});
    rb->SetGravityScale(0);
    rb->AddForce({3, 4});
    rb->AddTorque(2);
    // A force at a point one metre right of the centre adds torque 1 about it.
    rb->AddForceAtPosition({0, 1}, rb->worldCenterOfMass() + Vec2{1, 0});
    // The forces add up: (3, 4) + (0, 1) = (3, 5), and the torques 2 + 1 = 3.
    EXPECT_EQ(rb->totalForce(), (Vec2{3, 5}));
    EXPECT_FLOAT_EQ(rb->totalTorque(), 3);
    scene.Frame(kStep);
    EXPECT_EQ(rb->totalForce(), (Vec2{}));
    EXPECT_EQ(rb->totalTorque(), 0);
    // It acted for one step on 1 kg: v = F/m * dt.
    EXPECT_NEAR(rb->velocity().x, 3 * kStep, 1e-5);
    // 5 N on 1 kg for 0.02 s gives 0.1 m/s.
    EXPECT_NEAR(rb->velocity().y, 5 * kStep, 1e-5);
    EXPECT_GT(rb->angularVelocity(), 0);
}

TEST(RigidBodyTest, HiddenBodyKeepsItsStateAndWhatWasSetWhileHidden) {
    Scene scene;
    RigidBody2D* rb = MakeBox(scene, "Box", {0, 0}, {1, 1});
    rb->SetGravityScale(0);
    rb->SetVelocity({1, 0});
    Steps(scene, 5);
    rb->gameObject()->SetActive(false);
    // Taken after hiding, to prove that the ten frames below do not move the body despite its
    // velocity of 2.
    Vec2 hiddenAt = rb->position();
    rb->SetVelocity({2, 0});
    rb->SetAngularVelocity(90);
    rb->AddForce({10, 0});
    Steps(scene, 10);
    EXPECT_EQ(rb->position(), hiddenAt);
    EXPECT_EQ(rb->totalForce(), (Vec2{10, 0}));
    EXPECT_NEAR(rb->velocity().x, 2, 1e-6);
    rb->gameObject()->SetActive(true);
    EXPECT_NEAR(rb->angularVelocity(), 90, 1e-4);
    scene.Frame(kStep);
    // The force waited through ten hidden frames but acts for one step: 2 + 10 * 0.02 = 2.2. Had
    // it built up while hidden, the result would be far higher.
    EXPECT_NEAR(rb->velocity().x, 2 + 10 * kStep, 1e-4);
    EXPECT_GT(rb->position().x, hiddenAt.x);
    EXPECT_EQ(rb->totalForce(), (Vec2{}));
}

TEST(RigidBodyTest, CloneThatWasNeverShownTakesOverStateBeforeItsFirstStep) {
    // A vehicle clone is made hidden and handed the outgoing vehicle's motion before it is shown.
    Scene scene;
    // The template lives outside the scene, owned by this test. It is hidden before cloning so
    // that the clone starts hidden as well.
    auto tmpl = std::make_unique<SceneObject>("Car");
    AddBody(tmpl.get())->SetGravityScale(0);
    tmpl->AddComponent<BoxCollider2D>();
    tmpl->SetActive(false);
    SceneObject* clone = scene.Instantiate(*tmpl);
    auto* rb = clone->GetComponent<RigidBody2D>();
    // The position is set on the transform and the rest on the body; both must be in place once
    // the clone is shown, before any step.
    clone->transform().SetPosition({5, 1, 0});
    rb->SetRotation(30);
    rb->SetVelocity({3, 0});
    rb->SetAngularVelocity(45);
    rb->AddForce({50, 0});
    rb->AddTorque(1);
    clone->SetActive(true);
    EXPECT_EQ(rb->totalForce(), (Vec2{50, 0}));
    EXPECT_NEAR(rb->position().x, 5, 1e-6);
    EXPECT_NEAR(rb->rotation(), 30, 1e-4);
    scene.Frame(kStep);
    // 3 + 50 * 0.02 = 4 m/s: the velocity handed over plus one step of the pending force.
    EXPECT_NEAR(rb->velocity().x, 3 + 50 * kStep, 1e-4);
    EXPECT_GT(rb->angularVelocity(), 45);
}

struct FreezeCase {
    const char* name;
    Constraints2D constraints;
    bool xHeld, yHeld, rotationHeld;
};

class FreezeTest : public ::testing::TestWithParam<FreezeCase> {};

// Compares "held" with the expected flag for x, y and rotation, so a free axis that fails to move
// is as much a failure as a frozen one that does.
TEST_P(FreezeTest, HoldsExactlyTheFrozenAxesUnderForceAndTorque) {
    const FreezeCase& c = GetParam();
    Scene scene;
    RigidBody2D* rb = MakeBox(scene, "Box", {1, 2}, {1, 1});
    rb->SetConstraints(c.constraints);
    for (int i = 0; i < 30; ++i) {
        // Pushed again in each pass, since a step uses up the pending force. The upward 30 N
        // exceeds the weight of 1 kg under normal gravity, so a free y really moves.
        rb->AddForce({20, 30});
        rb->AddTorque(5);
        scene.Frame(kStep);
    }
    // Joint-held axes may drift by the solver's tolerance; the heavy freeze is exact.
    auto held = [](float v, float start) { return std::fabs(v - start) < 2e-3f; };
    EXPECT_EQ(held(rb->position().x, 1), c.xHeld);
    EXPECT_EQ(held(rb->position().y, 2), c.yHeld);
    EXPECT_EQ(held(rb->rotation(), 0), c.rotationHeld);
    EXPECT_FLOAT_EQ(rb->mass(), 1);  // the authored mass, whatever holds the body
}

INSTANTIATE_TEST_SUITE_P(Constraints, FreezeTest,
                         ::testing::Values(FreezeCase{"None", Constraints2D::None, false, false, false},
                                           FreezeCase{"X", Constraints2D::FreezePositionX, true, false, false},
                                           FreezeCase{"Y", Constraints2D::FreezePositionY, false, true, false},
                                           FreezeCase{"Position", Constraints2D::FreezePosition, true, true, false},
                                           FreezeCase{"Rotation", Constraints2D::FreezeRotation, false, false, true},
                                           FreezeCase{"XAndRotation",
                                                      Constraints2D::FreezePositionX | Constraints2D::FreezeRotation,
                                                      true, false, true},
                                           FreezeCase{"All", Constraints2D::FreezeAll, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RigidBodyTest, FrozenBodyHoldsAgainstAHeavyHitAndKeepsItsTriggerContact) {
    Scene scene;
    RigidBody2D* frozen = MakeBox(scene, "Frozen", {0, 0}, {1, 1});
    frozen->SetConstraints(Constraints2D::FreezeAll);
    auto* rec = frozen->gameObject()->AddComponent<HookRecorder>();
    SceneObject* zone = scene.CreateObject("Zone");
    auto* zoneBox = zone->AddComponent<BoxCollider2D>();
    zoneBox->SetSize({3, 3});
    zoneBox->SetTrigger(true);
    // A thousand times the frozen box's mass at 15 m/s. The faces start 2 m apart, so the hit
    // comes after about 0.13 s and the hammer has most of the 60 steps to push through.
    RigidBody2D* hammer = MakeBox(scene, "Hammer", {-3, 0}, {1, 1}, BodyType2D::Dynamic, 1000);
    hammer->SetGravityScale(0);
    hammer->SetVelocity({15, 0});
    Steps(scene, 60);
    EXPECT_EQ(frozen->position(), (Vec2{0, 0}));
    EXPECT_EQ(frozen->rotation(), 0);
    // The centres of touching unit boxes are 1 apart; -0.9 leaves a tenth for overlap.
    EXPECT_LT(hammer->position().x, -0.9f);  // stopped at the frozen box, not through it
    EXPECT_EQ(rec->Count("enter:Zone"), 1);
    // One enter and 59 stays account for all 60 steps, so the contact neither breaks nor goes
    // silent while the body is held still.
    EXPECT_EQ(rec->Count("stay:Zone"), 59);
    EXPECT_EQ(rec->Count("exit:Zone"), 0);
}

TEST(RigidBodyTest, KinematicMoveLandsOnTargetAtTheEndOfTheNextStepAndCarriesLoad) {
    Scene scene;
    RigidBody2D* platform = MakeBox(scene, "Platform", {0, 0}, {4, 0.5f}, BodyType2D::Kinematic);
    RigidBody2D* load = MakeBox(scene, "Load", {0, 0.76f}, {0.5f, 0.5f});
    // Lets the load drop the 0.26 m onto the platform before it moves; otherwise friction would
    // have nothing to grip.
    Steps(scene, 20);
    Vec2 target = platform->position();
    for (int i = 0; i < 50; ++i) {
        // 0.02 m in a step of 0.02 s is 1 m/s, and 1 m after 50 steps.
        target += Vec2{0.02f, 0};
        platform->MovePosition(target);
        scene.Frame(kStep);
        ASSERT_NEAR(platform->position().x, target.x, 1e-5);
        ASSERT_NEAR(platform->transform().position().x, target.x, 1e-5);
    }
    // The speed needed to reach the target must not remain, or the platform would drift on without
    // further calls.
    EXPECT_EQ(platform->velocity(), (Vec2{}));
    EXPECT_GT(load->position().x, 0.5f);  // friction took it along
}

TEST(RigidBodyTest, GameCodeMovingTheObjectTeleportsTheBody) {
    Scene scene;
    RigidBody2D* rb = MakeBox(scene, "Box", {0, 0}, {1, 1});
    rb->SetGravityScale(0);
    // One frame first, so that the move below is a change made to a body already being simulated.
    scene.Frame(kStep);
    rb->transform().SetPosition({7, 3, 2});
    scene.Frame(kStep);
    EXPECT_NEAR(rb->position().x, 7, 1e-6);
    EXPECT_NEAR(rb->transform().position().z, 2, 1e-6);  // depth is not the physics' business
}

TEST(RigidBodyTest, ChildBodyTransformIsWrittenUnderItsParentsFinalPlacement) {
    // A body below a moving body keeps its own world motion: its object must not be dragged by
    // the parent's write-back, also when it was made before its parent and moved under it.
    Scene scene;
    // Made before its carrier, so writing transforms in creation order would place the child
    // before its parent has moved.
    SceneObject* rider = scene.CreateObject("Rider");
    rider->transform().SetPosition({0, 5, 0});
    RigidBody2D* rb = AddBody(rider);
    rb->SetGravityScale(0);
    rider->AddComponent<BoxCollider2D>();
    RigidBody2D* carrier = MakeBox(scene, "Carrier", {0, 0}, {1, 1}, BodyType2D::Kinematic);
    rider->SetParent(carrier->gameObject());
    for (int i = 1; i <= 10; ++i) {
        carrier->MovePosition(carrier->position() + Vec2{0.1f, 0});
        scene.Frame(kStep);
        ASSERT_NEAR(carrier->transform().position().x, 0.1f * i, 1e-4);
        // The carrier gains 0.1 a step while the rider stays at world x = 0, so the rider's local
        // x has to become -0.1 * i.
        ASSERT_NEAR(rider->transform().position().x, 0, 1e-4);
        ASSERT_NEAR(rb->position().x, 0, 1e-4);
    }
}

TEST(RigidBodyTest, MassOverrideAndCentreOfMassSurviveColliderChanges) {
    Scene scene;
    RigidBody2D* rb = MakeBox(scene, "Box", {0, 0}, {2, 1}, BodyType2D::Dynamic, 5);
    rb->SetCenterOfMass({0.5f, 0});
    // A circle at x = -1 would draw a computed centre of mass to the left and add to the mass; the
    // values set by hand must win over both.
    rb->gameObject()->AddComponent<CircleCollider2D>()->SetOffset({-1, 0});
    EXPECT_FLOAT_EQ(rb->mass(), 5);
    EXPECT_NEAR(rb->centerOfMass().x, 0.5f, 1e-6);
    // Automatic mass replaces the 5 set above: 2 * 1 for the box plus pi * 0.5 * 0.5 for the
    // circle, about 2.785.
    rb->SetUseAutoMass(true);
    EXPECT_NEAR(rb->mass(), 2 + kPi * 0.25f, 1e-4);  // density 1: box area plus circle area
}

}  // namespace
