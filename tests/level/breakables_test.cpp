/*
 * Exercises level elements that break or get replaced: a bridge that shakes and then falls, an
 * object that bursts into pieces, and a spawner that swaps a used brick for a new one. Each test
 * assembles the element from plain bodies and colliders, triggers it by contact or by a direct
 * call, and steps the scene. Frozen constraints stand for an intact bridge or piece, and their
 * release is how a break is recognised. References to released bricks turn empty once the brick is
 * destroyed, which the spawner test relies on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/common/log.h"
#include "engine/scene/scene_object.h"
#include "level/brick_spawner.h"
#include "level/crashing_bridge.h"
#include "level/fracturable_object.h"
#include "level_scene.h"

using namespace engine;
using level_test::kStep;

namespace {

// Builds a bridge whose body is frozen in place, with a separate child model. The shake moves the
// model while the body waits, so the two are checked separately.
class BridgeTest : public ::testing::Test, public level_test::LevelScene {
protected:
    // The fallSpeed argument is used as a duration: the seconds between the first touch and the
    // fall.
    game::CrashingBridge* Bridge(float fallSpeed) {
        SceneObject* o = scene.CreateObject("Bridge");
        RigidBody2D* rb = o->AddComponent<RigidBody2D>();
        rb->SetConstraints(Constraints2D::FreezeAll);
        o->AddComponent<BoxCollider2D>()->SetSize({6, 0.5f});
        model = o->CreateChild("Model");
        model->transform().SetLocalPosition({0, 1, 0});
        auto* bridge = o->AddComponent<game::CrashingBridge>();
        bridge->model = model;
        bridge->rb = rb;
        bridge->fallSpeed = fallSpeed;
        return bridge;
    }
    // Frames until the first touch starts the shake.
    int FramesToTouch(game::CrashingBridge* bridge) {
        // The limit of 200 frames turns a bridge that is never touched into a -1, which callers
        // reject with ASSERT_GT, instead of an endless loop.
        for (int i = 1; i <= 200; ++i) {
            Steps(1);
            if (bridge->_shaking) return i;
        }
        return -1;
    }
    SceneObject* model = nullptr;
};

// The shake lasts 0.4 s. The second landing is set up about 0.1 s into it, and the fall must still
// come 0.4 s after the first touch; a restarted shake would leave the bridge standing at the check
// below.
TEST_F(BridgeTest, ASecondTouchDuringTheShakeChangesNothing) {
    game::CrashingBridge* bridge = Bridge(0.4f);
    RigidBody2D* car = Car({0, 1.5f});
    ASSERT_GT(FramesToTouch(bridge), 0);
    Seconds(0.1f);
    EXPECT_NEAR(model->transform().localPosition().y, 0.9f, 0.005f) << "first quarter: down by 0.1";
    // Lift the car and let it land again while the bridge shakes.
    car->SetPosition({0, 1.2f});
    // Clears the speed left from the first landing, so the car starts its second drop from rest.
    car->SetVelocity({});
    Steps(5);
    EXPECT_FALSE(bridge->fallen());
    Seconds(0.2f);
    EXPECT_TRUE(bridge->fallen()) << "falls fallSpeed after the first touch";
    // The model began at local y 1 and stays 0.1 lower once the shake is over; the fall itself
    // moves the body, not the model's local position.
    EXPECT_NEAR(model->transform().localPosition().y, 0.9f, 1e-4f);
    RigidBody2D* rb = bridge->rb.get();
    EXPECT_EQ(rb->constraints(), Constraints2D::None);
    float y = rb->position().y;
    Seconds(0.3f);
    EXPECT_LT(rb->position().y, y - 0.1f);
}

// A shake length and the number of whole frames from the touching frame to the fall. For 0.4 s the
// count is 19, because the touching frame already plays the first of twenty slices.
struct ShakeCase {
    float fallSpeed;
    int framesBeforeFall;  // after the touching frame
};

class BridgeShakeTest : public BridgeTest, public ::testing::WithParamInterface<ShakeCase> {};

// For 0.04 s the expected count is 0, so the bridge has already fallen when FramesToTouch returns.
// That works only because _shaking still reads true in the frame of the fall.
TEST_P(BridgeShakeTest, ShortShakesFallAtOnce) {
    game::CrashingBridge* bridge = Bridge(GetParam().fallSpeed);
    Car({0, 1.5f});
    ASSERT_GT(FramesToTouch(bridge), 0);
    int frames = 0;
    // The cap of 50 frames ends the loop if the bridge never falls; the count comparison then
    // fails.
    while (!bridge->fallen() && frames < 50) {
        Steps(1);
        ++frames;
    }
    EXPECT_EQ(frames, GetParam().framesBeforeFall);
}

// The shake starts playing in the touching frame itself (tweens advance after the physics
// steps), so 0.05 s of shake ends in the second frame after it.
INSTANTIATE_TEST_SUITE_P(FallSpeeds, BridgeShakeTest,
                         ::testing::Values(ShakeCase{0.04f, 0}, ShakeCase{0.05f, 2}, ShakeCase{0.4f, 19}));

// Waiting 1 s is more than twice the shake length, so a shake started by the crate or by
// Activation would have ended in a fall by then.
TEST_F(BridgeTest, UntaggedBodiesAndActivationDoNothing) {
    game::CrashingBridge* bridge = Bridge(0.4f);
    Box("Crate", {0, 1.5f});
    bridge->Activation(true);
    Seconds(1);
    EXPECT_FALSE(bridge->_shaking);
    EXPECT_FALSE(bridge->fallen());
}

// Builds a 3 by 3 trigger zone with small frozen pieces as children. Gravity is off for the
// pieces, so after a burst their speed comes from the impulse alone.
class FracturableTest : public ::testing::Test, public level_test::LevelScene {
protected:
    game::FracturableObject* Breakable(int pieces, Vec2 at = {0, 0}) {
        BoxCollider2D* zone = Trigger("Vase", at, {3, 3});
        for (int i = 0; i < pieces; ++i) {
            SceneObject* piece = zone->gameObject()->CreateChild("Piece" + std::to_string(i));
            auto* rb = piece->AddComponent<RigidBody2D>();
            rb->SetConstraints(Constraints2D::FreezeAll);
            rb->SetGravityScale(0);
            piece->AddComponent<BoxCollider2D>()->SetSize({0.2f, 0.2f});
        }
        return zone->gameObject()->AddComponent<game::FracturableObject>();
    }
    // The object counts as burst once its own trigger collider is disabled, which also keeps later
    // bodies from entering it again.
    static bool Burst(game::FracturableObject* f) { return !f->GetComponent<Collider2D>()->enabled(); }
};

// The limit is strict: mass 5 leaves the object whole and 5.01 bursts it, for both accepted tags.
// Without a tag even mass 50 does nothing.
TEST(FracturableMassTest, OnlyATaggedBodyHeavierThanFiveBurstsIt) {
    struct Case {
        float mass;
        const char* tag;
        bool bursts;
    };
    for (Case c : {Case{5.0f, "PropsRb", false}, Case{5.01f, "PropsRb", true}, Case{5.01f, "Car", true},
                   Case{50.0f, "Untagged", false}}) {
        level_test::LevelScene s;
        BoxCollider2D* zone = s.Trigger("Vase", {0, 0}, {3, 3});
        SceneObject* piece = zone->gameObject()->CreateChild("Piece");
        auto* pieceBody = piece->AddComponent<RigidBody2D>();
        pieceBody->SetConstraints(Constraints2D::FreezeAll);
        piece->AddComponent<BoxCollider2D>()->SetSize({0.2f, 0.2f});
        auto* f = zone->gameObject()->AddComponent<game::FracturableObject>();
        RigidBody2D* prop = s.Box("Prop", {10, 0}, {0.5f, 0.5f}, c.mass, c.tag);
        prop->SetGravityScale(0);
        s.Steps(1);
        // At x 1 the prop spans 0.75 to 1.25, which is inside the zone's 1.5 half-width but clear
        // of the piece at the centre. The burst therefore comes from the trigger, not from a
        // collision with the piece.
        prop->SetPosition({1, 0});
        s.Steps(2);
        EXPECT_EQ(!f->GetComponent<Collider2D>()->enabled(), c.bursts) << c.mass << " " << c.tag;
        EXPECT_EQ(pieceBody->constraints() == Constraints2D::None, c.bursts) << c.mass << " " << c.tag;
    }
}

// Horizontal impulses are whole numbers from -5 to 4, so 5 itself is not drawn, while vertical
// ones vary between 5 and 7.5. No step runs between the burst and the reading, so contacts between
// the overlapping pieces cannot change the speeds.
TEST_F(FracturableTest, EveryPieceDrawsItsOwnImpulseInRange) {
    game::FracturableObject* f = Breakable(300);
    Steps(1);
    f->DestroyObject();
    std::set<int> xs;
    auto pieces = f->gameObject()->GetComponentsInChildren<RigidBody2D>();
    ASSERT_EQ(pieces.size(), 300u);
    float minY = 100, maxY = -100;
    for (auto* piece : pieces) {
        EXPECT_EQ(piece->constraints(), Constraints2D::None);
        Vec2 v = piece->velocity();  // mass 1: the impulse itself
        EXPECT_FLOAT_EQ(v.x, std::round(v.x));
        xs.insert(static_cast<int>(std::lround(v.x)));
        EXPECT_GE(v.y, 5.0f);
        EXPECT_LE(v.y, 7.5f);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    // With ten possible values and 300 pieces, missing one by chance is practically impossible if
    // the draws are even. The same sample size lets the checks below expect values close to both
    // ends of the vertical range.
    EXPECT_EQ(xs, (std::set<int>{-5, -4, -3, -2, -1, 0, 1, 2, 3, 4}));
    EXPECT_LT(minY, 5.2f);
    EXPECT_GT(maxY, 7.3f);
    EXPECT_TRUE(Burst(f));
}

// Each activation must make a new brick current at the original place and destroy the one before
// it, while one inactive copy stays ready.
TEST(BrickSpawnerTest, ThreeActivationsKeepOneBrickAndOneSpare) {
    level_test::LevelScene s;
    LogCapture log;
    SceneObject* spawner = s.scene.CreateObject("Spawner");
    spawner->transform().SetPosition({5, 0, 0});
    SceneObject* brick = spawner->CreateChild("Brick");
    brick->transform().SetLocalPosition({0, 2, 0});
    brick->AddComponent<RigidBody2D>();
    brick->AddComponent<BoxCollider2D>();
    s.Ground(0);
    auto* bricks = spawner->AddComponent<game::BrickSpawner>();
    bricks->OldGoToDuplicate = brick;
    s.Steps(1);
    // Collects the first brick and each replacement in order, four in all, so the end of the test
    // can tell the three destroyed ones from the one still current.
    std::vector<Ref<SceneObject>> released{brick};
    for (int i = 0; i < 3; ++i) {
        // The live brick has been pushed away; its replacement starts where it began.
        released.back()->GetComponent<RigidBody2D>()->SetPosition({40, 10});
        bricks->Activation(true);
        released.emplace_back(bricks->OldGoToDuplicate.get());
        s.Steps(1);
        EXPECT_NEAR(released.back()->transform().position().x, 5, 1e-4f);
        // The spawner sits at x 5 and the brick 2 above it, so a replacement starts at (5, 2). The
        // wider tolerance in y allows for one step of falling.
        EXPECT_NEAR(released.back()->transform().position().y, 2, 0.05f);
    }
    // Passing false must not release a brick: the one from the third activation is still the
    // current one in the checks below.
    bricks->Activation(false);
    s.Steps(1);
    int instants = 0;
    for (const auto& e : log.entries()) instants += e.text == "Instant";
    EXPECT_EQ(instants, 4);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(released[static_cast<size_t>(i)]) << "brick " << i << " destroyed";
    int live = 0, hidden = 0;
    // The conditional picks which counter to increment, so each child is counted once as active or
    // inactive.
    for (const auto& child : spawner->children()) (child->activeSelf() ? live : hidden) += 1;
    EXPECT_EQ(live, 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(bricks->OldGoToDuplicate.get(), released.back().get());
    ASSERT_TRUE(bricks->duplicata);
    EXPECT_FALSE(bricks->duplicata->activeSelf());
}

// With no brick assigned there is nothing to copy, so neither the first step nor an activation may
// create a spare or log a release.
TEST(BrickSpawnerTest, WithoutABrickActivationDoesNothing) {
    level_test::LevelScene s;
    LogCapture log;
    auto* bricks = s.scene.CreateObject("Spawner")->AddComponent<game::BrickSpawner>();
    s.Steps(1);
    bricks->Activation(true);
    s.Steps(1);
    EXPECT_FALSE(bricks->duplicata);
    EXPECT_FALSE(log.Contains("Instant"));
}

}  // namespace
