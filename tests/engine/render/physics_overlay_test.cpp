// The debug overlay shows the physics world's colliders.
#include <gtest/gtest.h>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

TEST_F(RenderFixture, TheDebugOverlayOutlinesCollidersOnlyWhileShown) {
    SceneObject* ground = scene.CreateObject("Ground");
    ground->AddComponent<RigidBody2D>()->SetBodyType(BodyType2D::Static);
    ground->AddComponent<BoxCollider2D>()->SetSize({6, 4});
    rs->debugDraw().lineWidth = 4;
    Capture();
    EXPECT_TRUE(ColorNear(At({3, 0}), kBackground));

    rs->debugDraw().enabled = true;
    Capture();
    Color edge = At({3, 0});  // the right side of the box
    EXPECT_GT(edge.g, 0.8f);
    EXPECT_FALSE(ColorNear(edge, kBackground));
    EXPECT_TRUE(ColorNear(At({0, 0}), kBackground));  // outlines only
    EXPECT_TRUE(ColorNear(At({0, 4}), kBackground));
}

}  // namespace
