/*
 * Exercises raycasts, contact lists and the layer matrix on small scenes whose geometry makes the
 * expected answer unique. The raycast cases stack colliders along one ray and vary which of them
 * may be hit. The contact test narrows one resting scene with different filters, and the layer
 * test switches off a pair of layers under a body at rest. Query settings are static, so the
 * fixture restores them after each test.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics_2d.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {

class QueriesTest : public ::testing::Test {
protected:
    // These settings outlive the scene: without the reset, the ignored pair 8 and 11 or a changed
    // trigger rule would leak into later tests.
    void TearDown() override {
        Physics2D::ResetLayerCollisionMatrix();
        Physics2D::queriesHitTriggers = false;
    }
};

struct RayCase {
    const char* name;
    int mask;
    bool hitTriggers;
    const char* expected;  // object hit, "" for none
};

class RaycastTest : public QueriesTest, public ::testing::WithParamInterface<RayCase> {};

// The ray falls from y = 10 and meets Ghost at 4, then Zone at 2, then the ground at 0. The
// closest collider that passes both mask and trigger rule must win, so letting Ghost or Zone
// through changes the answer.
TEST_P(RaycastTest, ClosestHitByLayerAndTriggerRule) {
    const RayCase& c = GetParam();
    Physics2D::queriesHitTriggers = c.hitTriggers;
    Scene scene;
    BoxCollider2D* ground = MakeGround(scene);
    ground->gameObject()->layer = 8;
    SceneObject* zone = scene.CreateObject("Zone");
    zone->transform().SetPosition({0, 2, 0});
    auto* zoneBox = zone->AddComponent<BoxCollider2D>();
    zoneBox->SetTrigger(true);
    SceneObject* ghost = scene.CreateObject("Ghost");
    ghost->layer = Layers::IgnoreRaycast;
    ghost->transform().SetPosition({0, 4, 0});
    ghost->AddComponent<BoxCollider2D>();
    RaycastHit2D hit = Physics2D::Raycast({0, 10}, {0, -1}, std::numeric_limits<float>::infinity(), c.mask);
    // An empty name means no hit is expected, and a missed ray's result converts to false.
    if (!*c.expected) {
        EXPECT_FALSE(hit);
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject()->name, c.expected);
    if (hit.collider == ground) {
        EXPECT_NEAR(hit.point.y, 0, 1e-4);
        EXPECT_NEAR(hit.normal.y, 1, 1e-5);
        EXPECT_NEAR(hit.distance, 10, 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(Rays, RaycastTest,
                         ::testing::Values(RayCase{"DefaultHitsGroundNotTriggerNorIgnored",
                                                   Physics2D::kDefaultRaycastLayers, false, "Ground"},
                                           RayCase{"TriggersWhenAsked", Physics2D::kDefaultRaycastLayers, true, "Zone"},
                                           RayCase{"AllLayersIncludesIgnoreRaycast", Physics2D::kAllLayers, false,
                                                   "Ghost"},
                                           RayCase{"MaskWithoutGround", 1 << 0, false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueriesTest, TouchingLayersAndContactFilterByNormalAngleLayerAndTriggers) {
    Scene scene;
    BoxCollider2D* ground = MakeGround(scene);
    ground->gameObject()->layer = 8;
    // The box's right face is at 0.5 and the wall's left face at 0.51. The gap of 0.01 is small
    // enough for the physics to report them as touching.
    RigidBody2D* wall = MakeBox(scene, "Wall", {1.01f, 1}, {1, 2}, BodyType2D::Static);
    wall->gameObject()->layer = 9;
    SceneObject* zone = scene.CreateObject("Zone");
    zone->layer = 10;
    auto* zoneBox = zone->AddComponent<BoxCollider2D>();
    zoneBox->SetTrigger(true);
    zoneBox->SetSize({5, 5});
    RigidBody2D* box = MakeBox(scene, "Box", {0, 0.5f}, {1, 1});
    Steps(scene, 20);
    auto* boxCollider = box->GetComponent<BoxCollider2D>();
    EXPECT_TRUE(boxCollider->IsTouchingLayers(1 << 8));
    EXPECT_TRUE(boxCollider->IsTouchingLayers(1 << 9));
    EXPECT_FALSE(boxCollider->IsTouchingLayers(1 << 3));
    EXPECT_TRUE(box->IsTouchingLayers(1 << 10));  // triggers touch too

    ContactPoint2D buf[20];
    ContactFilter2D fromBelow;
    // Straight up is 90 degrees, in the middle of the range; the wall's normal points left, at
    // 180, and is filtered out. Two points remain, one for each lower corner of the box.
    fromBelow.SetNormalAngle(45, 135);  // normals pointing up at the box: it rests on them
    int n = box->GetContacts(fromBelow, buf);
    ASSERT_EQ(n, 2);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(buf[i].collider, ground);
        EXPECT_NEAR(buf[i].normal.y, 1, 1e-4);
        EXPECT_EQ(buf[i].ownRigidbody, box);
    }
    ContactFilter2D wallOnly;
    wallOnly.SetLayerMask(1 << 9);
    n = box->GetContacts(wallOnly, buf);
    ASSERT_GE(n, 1);
    // Normals point from the other collider toward the box: the wall stands on the right, so x is
    // -1.
    EXPECT_NEAR(buf[0].normal.x, -1, 1e-4);
    EXPECT_EQ(buf[0].rigidbody, wall);
    // Without limits there are two points on the ground and two on the wall, 4 in all; allowing
    // triggers adds one entry for the zone.
    ContactFilter2D everything;
    EXPECT_EQ(box->GetContacts(everything, buf), 4);
    everything.useTriggers = true;
    EXPECT_EQ(box->GetContacts(everything, buf), 5);
    EXPECT_EQ(box->GetContacts(everything, std::span(buf, 3)), 3);  // never more than asked
    // Through the collider: only its own contacts, here all of the body's.
    EXPECT_EQ(Physics2D::GetContacts(boxCollider, fromBelow, buf), 2);
    // The wall and the zone also meet the ground, but the count stays 2: Box2D makes no contacts
    // between two static shapes.
    EXPECT_EQ(Physics2D::GetContacts(ground, everything, buf), 2);
    EXPECT_NEAR(buf[0].normal.y, -1, 1e-4);  // toward the ground this time
}

TEST_F(QueriesTest, LayerMatrixLetsIgnoredLayersPassThrough) {
    Scene scene;
    BoxCollider2D* ground = MakeGround(scene);
    ground->gameObject()->layer = 8;
    RigidBody2D* ghost = MakeBox(scene, "Ghost", {0, 0.5f}, {1, 1});
    ghost->gameObject()->layer = 11;
    RigidBody2D* solid = MakeBox(scene, "Solid", {3, 0.5f}, {1, 1});
    // Shows first that the ground holds the ghost, so that the later fall can only come from the
    // changed matrix.
    Steps(scene, 10);
    EXPECT_NEAR(ghost->position().y, 0.5f, 0.02f);
    Physics2D::IgnoreLayerCollision(8, 11);
    // Asked with the layers swapped, because the setting must hold for both orders.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(11, 8));
    EXPECT_EQ(Physics2D::GetLayerCollisionMask(8) & (1 << 11), 0);
    // The contact the ghost was resting on must end too, not just new ones be refused. Solid, on
    // another layer, shows that the ground still holds the rest.
    Steps(scene, 30);
    EXPECT_LT(ghost->position().y, -1);
    EXPECT_NEAR(solid->position().y, 0.5f, 0.02f);
}

}  // namespace
