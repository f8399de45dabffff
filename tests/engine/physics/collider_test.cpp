/*
 * Checks collider geometry from two sides. The parameterised decomposition tests call
 * DecomposeConvex directly and look at the pieces, while the others build a small scene, step it
 * and judge a collider by where bodies come to rest or by its bounds. Expected positions follow
 * from the surface height plus half the height of the resting body, so changing a size or a start
 * position means working them out again.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/capsule_collider_2d.h"
#include "engine/physics/edge_collider_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/polygon_decomposition.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {

struct OutlineCase {
    const char* name;
    std::vector<Vec2> outline;
    // Compared with the sum over the pieces, so a degenerate outline also passes when it yields no
    // pieces at all.
    float area;  // expected area; 0 = degenerate
};

class DecompositionTest : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(DecompositionTest, PiecesAreConvexSmallEnoughAndCoverTheOutline) {
    const OutlineCase& c = GetParam();
    // The 8 is the largest number of vertices a piece may have, as checked below.
    auto pieces = DecomposeConvex(c.outline, 8, 0.01f);
    float area = 0;
    for (auto& p : pieces) {
        EXPECT_LE(p.size(), 8u);
        EXPECT_TRUE(IsStrictlyConvex(p));
        // The areas are signed, so a piece wound the other way would lower the sum. Both the
        // Square and ClockwiseSquare cases must give +1, which means the winding of the input may
        // not show in the pieces.
        area += SignedArea2(p) * 0.5f;
    }
    EXPECT_NEAR(area, c.area, 1e-3f);
}

std::vector<Vec2> Star(int points) {
    std::vector<Vec2> v;
    // Even vertices lie on radius 2 and odd ones on 0.5, so every second corner is concave. Seven
    // points give 14 vertices, pi/7 apart.
    for (int i = 0; i < points * 2; ++i) {
        float r = i % 2 ? 0.5f : 2.0f;
        float a = i * kPi / points;
        v.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return v;
}

// The star splits into 2 * points triangles around its centre, each with sides 2 and 0.5 and the
// angle pi / points between them. For 7 points that is 7 * sin(pi / 7), about 3.04.
float StarArea(int points) { return points * 2.0f * 0.5f * 2.0f * 0.5f * std::sin(kPi / points); }

// The U is a 4 by 2 rectangle less a 2 by 1 notch, hence 6. The twelve-sided outline is convex but
// has more than 8 vertices, so it must still be split; its area is 12 * 0.5 * sin(30 degrees) = 3.
// Case names become part of the test names, so they must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Outlines, DecompositionTest,
    ::testing::Values(OutlineCase{"Square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
                      OutlineCase{"ClockwiseSquare", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
                      OutlineCase{"CollinearAndDuplicatePoints",
                                  {{0, 0}, {0.5f, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.001f}},
                                  1},
                      OutlineCase{"U", {{-2, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 1}, {-1, 1}, {-1, 2}, {-2, 2}}, 6},
                      OutlineCase{"TwelveSidedConvex",
                                  [] {
                                      std::vector<Vec2> v;
                                      for (int i = 0; i < 12; ++i)
                                          v.push_back({std::cos(i * kPi / 6), std::sin(i * kPi / 6)});
                                      return v;
                                  }(),
                                  3},
                      OutlineCase{"Star", Star(7), StarArea(7)}, OutlineCase{"Flat", {{0, 0}, {1, 0}, {2, 0}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class ConcaveColliderTest : public ::testing::TestWithParam<BodyType2D> {};

TEST_P(ConcaveColliderTest, BallRestsInTheNotchNotOnTheHull) {
    // Static: a ground loop; kinematic: convex pieces. A hull would hold the ball at y 2.2.
    Scene scene;
    SceneObject* cup = scene.CreateObject("Cup");
    // The static case gets no body at all, rather than a body of type Static.
    if (GetParam() != BodyType2D::Static) AddBody(cup, GetParam());
    cup->AddComponent<PolygonCollider2D>()->SetPoints(
        {{-2, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 1}, {-1, 1}, {-1, 2}, {-2, 2}});
    RigidBody2D* ball = MakeBall(scene, "Ball", {0, 3}, 0.2f);
    Steps(scene, 100);
    // The floor of the notch is at y 1 and the ball's radius is 0.2.
    EXPECT_NEAR(ball->position().y, 1.2f, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Bodies, ConcaveColliderTest, ::testing::Values(BodyType2D::Static, BodyType2D::Kinematic));

TEST(ColliderTest, PathCountMayBeZeroAndPathsCanBeAddedLater) {
    Scene scene;
    SceneObject* ground = scene.CreateObject("Ground");
    auto* poly = ground->AddComponent<PolygonCollider2D>();
    poly->SetPathCount(0);
    EXPECT_EQ(poly->shapeCount(), 0);
    RigidBody2D* box = MakeBox(scene, "Box", {0, 1}, {1, 1});
    Steps(scene, 20);
    EXPECT_LT(box->position().y, 0.9f);  // nothing to stand on
    poly->SetPathCount(1);
    // The top edge at y -3 lies below the falling box, which then rests with its centre half a
    // unit higher, at -2.5.
    poly->SetPath(0, {{-5, -10}, {5, -10}, {5, -3}, {-5, -3}});
    Steps(scene, 100);
    EXPECT_NEAR(box->position().y, -2.5f, 0.02f);
}

TEST(ColliderTest, MaterialChangeReachesContactsAlreadyTouching) {
    Scene scene;
    BoxCollider2D* ground = MakeGround(scene);
    RigidBody2D* box = MakeBox(scene, "Box", {0, 0.5f}, {1, 1});
    // Lets the contact form with the old friction first; a material set before any touch would not
    // test the update.
    Steps(scene, 10);
    auto ice = std::make_shared<PhysicsMaterial2D>();
    ice->friction = 0;  // mixed as sqrt(f1 * f2): no grip at all
    ground->SetSharedMaterial(ice);
    box->SetVelocity({5, 0});
    Steps(scene, 25);
    EXPECT_NEAR(box->velocity().x, 5, 0.05f);
}

TEST(ColliderTest, ChildColliderMovedRelativeToItsBodyFollows) {
    Scene scene;
    RigidBody2D* body = MakeBox(scene, "Body", {0, 0}, {1, 1}, BodyType2D::Kinematic);
    SceneObject* arm = body->gameObject()->CreateChild("Arm");
    auto* armBox = arm->AddComponent<BoxCollider2D>();
    EXPECT_NEAR(armBox->bounds().center.x, 0, 1e-4);
    arm->transform().SetLocalPosition({3, 0, 0});
    // The new local position is checked only after a frame has run, since it is the frame that
    // carries the arm's move over to the physics shape.
    scene.Frame(kStep);
    EXPECT_NEAR(armBox->bounds().center.x, 3, 1e-4);
    body->MovePosition({1, 0});  // moving the body alone changes nothing relative to it
    scene.Frame(kStep);
    // The arm's offset of 3 plus the body's move of 1.
    EXPECT_NEAR(armBox->bounds().center.x, 4, 1e-4);
    EXPECT_EQ(armBox->attachedRigidbody(), body);
}

TEST(ColliderTest, BoundsFollowTheShapeOffsetAndRotation) {
    Scene scene;
    SceneObject* o = scene.CreateObject("Box");
    o->transform().SetPosition({10, 5, 0});
    o->transform().SetRotation(Quat::FromZ(90));
    auto* box = o->AddComponent<BoxCollider2D>();
    box->SetSize({4, 2});
    box->SetOffset({1, 0});
    // Read without stepping the scene, so the setters alone must be enough. The quarter turn takes
    // the offset (1, 0) to (0, 1), which puts the centre at (10, 6), and swaps the half sizes 2
    // and 1.
    ColliderBounds b = box->bounds();
    EXPECT_NEAR(b.center.x, 10, 1e-4);
    EXPECT_NEAR(b.center.y, 6, 1e-4);
    EXPECT_NEAR(b.extents.x, 1, 1e-4);
    EXPECT_NEAR(b.extents.y, 2, 1e-4);
}

TEST(ColliderTest, CapsuleAndEdgeHoldWhatFallsOnThem) {
    Scene scene;
    SceneObject* line = scene.CreateObject("Line");
    line->AddComponent<EdgeCollider2D>()->SetPoints({{-5, 0}, {0, -0.5f}, {5, 0}});
    SceneObject* pill = scene.CreateObject("Pill");
    pill->transform().SetPosition({0, 2, 0});
    AddBody(pill);
    auto* capsule = pill->AddComponent<CapsuleCollider2D>();
    capsule->SetSize({0.5f, 1.5f});
    Steps(scene, 100);
    // The lowest point of the line is at y -0.5, so a capsule that had slipped through would be
    // below it.
    EXPECT_GT(pill->transform().position().y, -0.5f);
    EXPECT_LT(pill->transform().position().y, 1.0f);
    EXPECT_NEAR(capsule->bounds().extents.y * 2, 1.5f, 0.3f);  // may have tipped over a little
}

}  // namespace
