/*
 * Runs moving platforms and the catchers that carry bodies on them through real physics steps of
 * 0.02 s, and compares positions, node indices and forces with values worked out by hand. One
 * fixture builds platforms from nodes, waits and a speed; the other builds catchers and reads what
 * they hold about a body. Tests finish the setup before the first frame, then advance with Steps
 * or Seconds. The catcher tests also call MoveCaughtObjects directly, with no frame in between, so
 * that the force totals show that one push.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "engine/reflection/operations.h"
#include "engine/scene/scene_object.h"
#include "level/moving_platform.h"
#include "level/platform_catcher.h"
#include "level/platform_update.h"
#include "level_scene.h"

using namespace engine;
using game::MovingPlatform;
using game::MovingPlatformType;
using game::PlatformCatcher;

namespace {

// Being a LevelScene itself, the fixture gives each test a fresh scene and lets it call Steps,
// Seconds and Box directly.
class PlatformTest : public ::testing::Test, public level_test::LevelScene {
protected:
    // Nodes are offsets from `at`: with `at` {2, 3}, a node {1, 1} is reached at world (3, 4). The
    // settings are assigned after the component is added, so callers must not step the scene
    // before this returns.
    MovingPlatform* Platform(std::vector<Vec3> nodes, std::vector<float> waits, float speed,
                             MovingPlatformType type = MovingPlatformType::BACK_FORTH, Vec2 at = {0, 0}) {
        SceneObject* o = scene.CreateObject("Platform");
        o->transform().SetPosition({at.x, at.y, 0});
        o->AddComponent<RigidBody2D>();
        o->AddComponent<BoxCollider2D>()->SetSize({3, 0.5f});
        auto* p = o->AddComponent<MovingPlatform>();
        p->localNodes = std::move(nodes);
        p->waitTimes = std::move(waits);
        p->speed = speed;
        p->platformType = type;
        return p;
    }
    static Vec2 At(const MovingPlatform* p) { return p->gameObject()->transform().position().xy(); }
    // Frames until `node` is the one last reached, or -1 after `limit` frames.
    int ReachedAfter(MovingPlatform* p, int node, int limit = 400) {
        // Counting starts at 1, so a node reached in the very first frame gives 1 and a check for
        // more than 0 tells success from the -1 of a timeout.
        for (int i = 1; i <= limit; ++i) {
            Steps(1);
            if (p->current() == node) return i;
        }
        return -1;
    }
};

TEST_F(PlatformTest, TwoNodesBackAndForthWithWaits) {
    MovingPlatform* p = Platform({{0, 0, 0}, {4, 0, 0}}, {0.5f, 1}, 2);
    struct Sample {
        float time;
        float x;
        float tolerance;  // tight while waiting at a node
    };
    // Waits 0.5 s, 2 s out, waits 1 s, 2 s back, waits 0.5 s, out again. Each wait ends in a
    // step that only counts down, so every wait costs up to one step more: travelling samples
    // allow a few steps (0.04 m each) of lag.
    const Sample samples[] = {{0.48f, 0, 1e-4f}, {1.5f, 2, 0.17f}, {2.6f, 4, 1e-4f},  {3.46f, 4, 1e-4f},
                              {4.5f, 2, 0.17f},  {5.6f, 0, 1e-4f}, {5.96f, 0, 1e-4f}, {6.5f, 1, 0.17f}};
    float t = 0;
    for (const Sample& s : samples) {
        // Sample times are absolute, so only the difference is run. Each difference is a whole
        // number of steps (1.5 - 0.48 is 51 steps), so rounding in Seconds adds no drift.
        Seconds(s.time - t);
        t = s.time;
        EXPECT_NEAR(At(p).x, s.x, s.tolerance) << "at " << s.time << " s";
        EXPECT_NEAR(At(p).y, 0, 1e-5f);
    }
    // Platform() adds the body without choosing a type, so it is the moving platform that has made
    // it kinematic.
    EXPECT_TRUE(p->gameObject()->GetComponent<RigidBody2D>()->isKinematic());
}

struct PatternCase {
    const char* name;
    MovingPlatformType type;
    // Nodes in the order they become current; the node the platform starts on is not listed.
    std::vector<int> reached;
};

class PlatformPatternTest : public PlatformTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(PlatformPatternTest, VisitsTheNodesInPatternOrder) {
    MovingPlatform* p = Platform({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0.1f, 0.1f, 0.1f}, 5, GetParam().type);
    std::vector<int> reached;
    int last = p->current();
    // Only changes are recorded, so the steps spent waiting at a node add nothing. The 300 frame
    // limit makes a stuck platform fail with a short list instead of looping forever.
    for (int i = 0; i < 300 && reached.size() < GetParam().reached.size(); ++i) {
        Steps(1);
        if (p->current() != last) reached.push_back(last = p->current());
    }
    EXPECT_EQ(reached, GetParam().reached);
}

// Both lists run past one full round, so the turn at each end shows: LOOP goes from 2 straight to
// 0, BACK_FORTH returns through 1. ONCE has its own tests, as it stops.
INSTANTIATE_TEST_SUITE_P(Patterns, PlatformPatternTest,
                         ::testing::Values(PatternCase{"Loop", MovingPlatformType::LOOP, {1, 2, 0, 1, 2, 0}},
                                           PatternCase{
                                               "BackForth", MovingPlatformType::BACK_FORTH, {1, 2, 1, 0, 1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlatformTest, OnceStopsAtTheLastNodeUntilReset) {
    MovingPlatform* p = Platform({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 0, 0}, 5, MovingPlatformType::ONCE, {2, 3});
    ASSERT_GT(ReachedAfter(p, 2), 0);
    Seconds(1);
    EXPECT_EQ(p->current(), 2);
    // At the end next equals current, which leaves no further node to travel to.
    EXPECT_EQ(p->next(), 2);
    EXPECT_FALSE(p->started());
    EXPECT_NEAR(At(p).x, 3, 1e-4f);
    EXPECT_NEAR(At(p).y, 4, 1e-4f);
    // Starting again alone does not move it.
    p->StartMoving();
    Seconds(0.5f);
    EXPECT_NEAR(At(p).y, 4, 1e-4f);
    // Reset places it on node 0 at once and runs it again.
    ASSERT_TRUE(InvokeOperation(p, "ResetPlatform", {}));
    EXPECT_NEAR(At(p).x, 2, 1e-5f);
    EXPECT_NEAR(At(p).y, 3, 1e-5f);
    EXPECT_GT(ReachedAfter(p, 1), 0);
    EXPECT_GT(ReachedAfter(p, 2), 0);
    // Still one world position per local node: the reset has not appended a second set.
    EXPECT_EQ(p->worldNode().size(), 3u);
}

TEST_F(PlatformTest, OnlyStartMovingStartsAPlatformThatWaitsToBeSeen) {
    MovingPlatform* p = Platform({{0, 0, 0}, {4, 0, 0}}, {0, 0}, 2);
    p->startMovingOnlyWhenVisible = true;
    Seconds(1);
    EXPECT_NEAR(At(p).x, 0, 1e-6f);
    ASSERT_TRUE(InvokeOperation(p, "StartMoving", {}));
    Seconds(0.5f);
    float x = At(p).x;
    // Half a second at 2 m/s is 1 m; the tolerance is just over one step of 0.04 m.
    EXPECT_NEAR(x, 1, 0.05f);
    ASSERT_TRUE(InvokeOperation(p, "StopMoving", {}));
    Seconds(0.5f);
    EXPECT_NEAR(At(p).x, x, 1e-4f);
}

TEST_F(PlatformTest, ANodePassedWithoutWaitLeavesTheStepAtTheStartPlusTheLastMove) {
    // 0.04 m per step: node 1 is reached after 0.03 m, and the rest goes toward node 2 measured
    // from where the step started.
    MovingPlatform* p = Platform({{0, 0, 0}, {0.03f, 0, 0}, {0.03f, 1, 0}}, {0, 0, 0}, 2);
    Steps(1);
    EXPECT_EQ(p->current(), 1);
    Vec2 last = p->Velocity();
    // Of the 0.04 m step, 0.03 m went on reaching node 1. The remaining 0.01 m points from the
    // origin to (0.03, 1), giving about (0.0003, 0.01).
    Vec2 toward = Vec2{0.03f, 1}.Normalized() * 0.01f;
    EXPECT_NEAR(last.x, toward.x, 1e-6f);
    EXPECT_NEAR(last.y, toward.y, 1e-6f);
    // The 0.03 m toward node 1 does not show in the end position, whose x is about 0.0003.
    EXPECT_NEAR(At(p).x, toward.x, 1e-5f);
    EXPECT_NEAR(At(p).y, toward.y, 1e-5f);
}

TEST_F(PlatformTest, ASingleNodeNeverMoves) {
    MovingPlatform* p = Platform({{0, 0, 0}}, {0}, 2);
    Seconds(1);
    EXPECT_EQ(At(p), (Vec2{0, 0}));
}

// A physics step that never returns kills the test program with a message instead of stalling
// the run until the test times out.
class HangGuard {
public:
    explicit HangGuard(unsigned seconds) {
        // The handler captures nothing, which lets it convert to the plain function pointer that
        // signal takes.
        std::signal(SIGALRM, [](int) {
            const char text[] = "a platform step did not return\n";
            // Inside a signal handler only async-signal-safe calls are allowed, hence write and
            // _exit rather than streams and exit. The - 1 leaves out the terminating null.
            [[maybe_unused]] ssize_t n = write(2, text, sizeof text - 1);
            _exit(3);
        });
        // A process has a single alarm, and setting it again replaces the pending one, so two
        // guards must not be alive at once.
        alarm(seconds);
    }
    ~HangGuard() {
        // The alarm is cancelled before the default action returns; in the other order a late
        // SIGALRM would kill the program without the message.
        alarm(0);
        std::signal(SIGALRM, SIG_DFL);
    }
    // A copy's destructor would cancel the alarm while the first guard still relied on it.
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

TEST_F(PlatformTest, OnceLandsExactlyOnItsLastNodeForEveryDistanceAndSpeed) {
    // A sweep over lengths that are and are not whole numbers of steps, including a step that
    // starts exactly on the last node (0.02 m at 0.5 m/s: two steps of 0.01 m).
    const float distances[] = {0.02f, 0.05f, 0.1f, 0.37f, 1, 2.5f, 4};
    const float speeds[] = {0.5f, 1, 1.5f, 2, 2.5f, 3, 5, 7.5f, 10, 20};
    // One guard covers the whole sweep of 70 cases, not each step.
    HangGuard guard(120);
    for (float distance : distances) {
        for (float speed : speeds) {
            SCOPED_TRACE(testing::Message() << distance << " m at " << speed << " m/s");
            MovingPlatform* p = Platform({{0, 0, 0}, {distance, 0, 0}}, {0, 0}, speed, MovingPlatformType::ONCE);
            // The whole steps the distance takes, plus four for the cut-off fraction and the
            // landing: 0.37 m at 1.5 m/s is 12.3 steps, so the bound is 16.
            const int bound = static_cast<int>(distance / (speed * level_test::kStep)) + 4;
            int steps = 0;
            do {
                Steps(1);
                ++steps;
            } while (p->started() && steps < bound);
            EXPECT_FALSE(p->started()) << "still travelling after " << bound << " steps";
            EXPECT_EQ(p->current(), 1);
            EXPECT_EQ(p->next(), 1);
            Steps(3);
            // Compared without a tolerance, after three more steps: the platform must land on the
            // node itself and stay there.
            EXPECT_EQ(At(p), (Vec2{distance, 0}));
            // Removed at once, so the next case does not share the scene with this platform.
            scene.DestroyImmediate(p->gameObject());
        }
    }
}

TEST_F(PlatformTest, NodesOnTheSpotWithoutWaitsEndTheStep) {
    // Every node where the platform stands: each is reached at no distance, over and over.
    HangGuard guard(60);
    // ONCE is left out because it stops at its last node, while these two patterns must still be
    // running afterwards.
    for (MovingPlatformType type : {MovingPlatformType::BACK_FORTH, MovingPlatformType::LOOP}) {
        MovingPlatform* p = Platform({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 0}, 2, type, {1, 2});
        Steps(5);
        EXPECT_TRUE(p->started());
        EXPECT_EQ(At(p), (Vec2{1, 2}));
        scene.DestroyImmediate(p->gameObject());
    }
}

// A still platform (top at y = 0.25) with a catcher, and bodies to drop on it.
class CatcherTest : public ::testing::Test, public level_test::LevelScene {
protected:
    // Kinematic, so neither gravity nor the bodies landing on it move the platform.
    PlatformCatcher* Catcher(const std::string& name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject* o = parent ? parent->CreateChild(name) : scene.CreateObject(name);
        o->transform().SetPosition({at.x, at.y, 0});
        o->AddComponent<RigidBody2D>()->SetBodyType(BodyType2D::Kinematic);
        o->AddComponent<BoxCollider2D>()->SetSize(size);
        return o->AddComponent<PlatformCatcher>();
    }
    static const game::CaughtObject* Entry(const PlatformCatcher* c, const RigidBody2D* rb) { return c->Find(rb); }
    // False both for a body with no entry and for one whose entry is not in contact; use Entry to
    // tell these apart.
    static bool InContact(const PlatformCatcher* c, const RigidBody2D* rb) {
        const game::CaughtObject* e = c->Find(rb);
        return e && e->inContact;
    }
    // Clears what earlier steps left, so that totals read right after a MoveCaughtObjects call
    // hold that push alone.
    static void ClearForces(std::initializer_list<RigidBody2D*> bodies) {
        for (auto* b : bodies) b->SetTotalForce({});
    }
};

TEST_F(CatcherTest, ABoxOnACarOnThePlatformIsCaughtAndPushed) {
    PlatformCatcher* catcher = Catcher("Platform", {0, 0}, {6, 0.5f});
    RigidBody2D* car = Car({0, 0.8f}, {2, 1}, 2);
    RigidBody2D* box = Box("Box", {0, 1.6f}, {0.5f, 0.5f}, 0.5f, "PropsRb");
    Seconds(1);
    EXPECT_TRUE(InContact(catcher, car));
    EXPECT_TRUE(InContact(catcher, box)) << "caught through the car's own contacts";
    ClearForces({car, box});
    // The push is the move times each body's mass: 0.1 x 2 for the car and 0.1 x 0.5 for the box,
    // so unequal masses are given equal treatment.
    catcher->MoveCaughtObjects({0.1f, 0});
    EXPECT_NEAR(car->totalForce().x, 0.1f * 2, 1e-6f);
    EXPECT_NEAR(box->totalForce().x, 0.1f * 0.5f, 1e-6f);
}

TEST_F(CatcherTest, SideAndUndersideContactsAreNotCaught) {
    PlatformCatcher* catcher = Catcher("Platform", {0, 0}, {6, 0.5f});
    // With half widths of 3 and 0.5, the box starts with its left face exactly on the platform's
    // right face at x = 3.
    RigidBody2D* side = Box("Side", {3.5f, 0}, {1, 1});
    side->SetGravityScale(0);
    RigidBody2D* under = Box("Under", {0, -0.75f}, {1, 1});
    under->SetGravityScale(-1);  // pressed up against the underside
    auto* platformCollider = catcher->gameObject()->GetComponent<BoxCollider2D>();
    for (int i = 0; i < 50; ++i) {
        // A force lasts for one step only, so it is applied again before each to keep the box
        // pressed against the side.
        side->AddForce({-5, 0});
        Steps(1);
    }
    // Contact is confirmed first; otherwise the missing entries below could just mean that the
    // bodies never touched.
    EXPECT_TRUE(side->gameObject()->GetComponent<BoxCollider2D>()->IsTouching(platformCollider));
    EXPECT_TRUE(under->gameObject()->GetComponent<BoxCollider2D>()->IsTouching(platformCollider));
    EXPECT_EQ(Entry(catcher, side), nullptr);
    EXPECT_EQ(Entry(catcher, under), nullptr);
}

struct HoverCase {
    float gap;  // between the bottom of the box's bounds and the top of the platform's
    float shiftX;  // horizontal offset of the box from the platform's centre
    bool inContact;
};

class CatcherHoverTest : public CatcherTest, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(CatcherHoverTest, ACaughtBodyJustAboveTheTopStillCounts) {
    PlatformCatcher* catcher = Catcher("Platform", {0, 0}, {6, 0.5f});
    RigidBody2D* box = Box("Box", {0, 0.8f}, {1, 1}, 1, "PropsRb");
    Seconds(1);
    ASSERT_TRUE(InContact(catcher, box));
    // Without gravity or speed the box stays at the height it is lifted to, instead of falling
    // back during the steps that follow.
    box->SetGravityScale(0);
    box->SetVelocity({});
    auto* own = box->gameObject()->GetComponent<BoxCollider2D>();
    auto* platform = catcher->gameObject()->GetComponent<BoxCollider2D>();
    float gapNow = own->bounds().min().y - platform->bounds().max().y;
    Vec2 p = box->position();
    // The resting gap need not be exactly zero, so it is taken off the lift: at rest 0.01 above
    // the top, a wanted gap of 0.03 means moving up 0.02.
    box->SetPosition({p.x + GetParam().shiftX, p.y + GetParam().gap - gapNow});
    // The first step still reads the contacts of the step before the lift.
    Steps(2);
    EXPECT_NEAR(own->bounds().min().y - platform->bounds().max().y, GetParam().gap, 1e-4f);
    EXPECT_EQ(InContact(catcher, box), GetParam().inContact);
}

// The height limit lies between 0.03 and 0.06. In the last case the gap is small enough, but a
// shift of 4 puts the box at x 3.5 to 4.5, beyond the platform's edge at 3.
INSTANTIATE_TEST_SUITE_P(Gaps, CatcherHoverTest,
                         ::testing::Values(HoverCase{0.03f, 0, true}, HoverCase{0.06f, 0, false},
                                           HoverCase{0.03f, 4.0f, false}));

TEST_F(CatcherTest, NestedCatchersLeaveSharedBodiesToTheOutermost) {
    // The inner platform sits flush in the outer one's top; a plank lies across both.
    PlatformCatcher* outer = Catcher("Outer", {0, 0}, {10, 0.5f});
    // The inner platform spans x from -7 to -5 and meets the outer one's left edge at -5, with
    // both tops at 0.25. The plank, from -6.15 to -3.65, therefore rests across the seam.
    PlatformCatcher* inner = Catcher("Inner", {-6, 0}, {2, 0.5f}, outer->gameObject());
    PlatformCatcher* innermost = Catcher("Innermost", {-20, 0}, {1, 0.5f}, inner->gameObject());
    RigidBody2D* onInner = Box("OnInner", {-6.3f, 0.8f}, {0.5f, 1}, 1);
    RigidBody2D* onOuter = Box("OnOuter", {3, 0.8f}, {1, 1}, 2);
    RigidBody2D* plank = Box("Plank", {-4.9f, 0.4f}, {2.5f, 0.3f}, 3);
    Seconds(1);
    EXPECT_EQ(inner->parentCatcher(), outer);
    EXPECT_EQ(innermost->parentCatcher(), outer) << "the outermost ancestor wins";
    ASSERT_TRUE(InContact(inner, plank));
    ASSERT_TRUE(InContact(outer, plank));
    ASSERT_TRUE(InContact(inner, onInner));
    EXPECT_EQ(Entry(outer, onInner), nullptr);

    ClearForces({onInner, onOuter, plank});
    inner->MoveCaughtObjects({0.1f, 0});
    EXPECT_NEAR(onInner->totalForce().x, 0.1f, 1e-6f);
    EXPECT_EQ(plank->totalForce().x, 0) << "the outer catcher pushes shared bodies";

    ClearForces({onInner, onOuter, plank});
    outer->MoveCaughtObjects({0.1f, 0});
    EXPECT_NEAR(onInner->totalForce().x, 0.1f, 1e-6f) << "through the inner catcher's delegate";
    EXPECT_NEAR(onOuter->totalForce().x, 0.2f, 1e-6f);
    // Mass 3 times 0.1, applied once; a second push from the inner catcher would make it 0.6.
    EXPECT_NEAR(plank->totalForce().x, 0.3f, 1e-6f);
}

TEST_F(CatcherTest, AMovingPlatformCarriesWhatRestsOnIt) {
    PlatformCatcher* catcher = Catcher("Platform", {0, 0}, {6, 0.5f});
    auto* p = catcher->gameObject()->AddComponent<MovingPlatform>();
    p->localNodes = {{0, 0, 0}, {20, 0, 0}};
    // The first wait gives the box, which starts 0.05 m above the top, time to land and be caught
    // before the platform leaves.
    p->waitTimes = {0.5f, 0};
    p->speed = 1;
    RigidBody2D* box = Box("Box", {0, 0.8f}, {1, 1}, 1, "PropsRb");
    // A marker glued to the platform every step.
    SceneObject* marker = scene.CreateObject("Marker");
    marker->AddComponent<game::PlatformUpdate>()->posPlatf = catcher->gameObject();
    Seconds(3.5f);
    float px = catcher->gameObject()->transform().position().x;
    // 3.5 s less the 0.5 s wait leaves 3 s at 1 m/s. The box may slip a little on the way, so its
    // tolerance below is wider than the marker's.
    EXPECT_NEAR(px, 3, 0.1f);
    EXPECT_NEAR(box->position().x, px, 0.3f);
    EXPECT_NEAR(marker->transform().position().x, px, 0.05f);
    // A destroyed caught body is skipped.
    scene.DestroyImmediate(box->gameObject());
    Seconds(0.2f);
    // No expectation follows: getting through the frames and this direct call without touching the
    // destroyed body is the check.
    catcher->MoveCaughtObjects({0.1f, 0});
}

}  // namespace
