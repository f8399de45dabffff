#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/camera/camera.h"
#include "engine/camera/follow_camera.h"
#include "engine/camera/view_anchor.h"
#include "engine/common/log.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/platform/screen.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "temp_resources.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.02f;

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(624, 1344); }
    void TearDown() override { Screen::SetSize(_w, _h); }
    Scene scene;
    SceneObject* camObject = scene.CreateObject("Main Camera");
    Camera* cam = camObject->AddComponent<Camera>();

private:
    int _w = Screen::width(), _h = Screen::height();
};

void ExpectNear(Vec3 a, Vec3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(CameraTest, WorldAndScreenPointsRoundTrip) {
    camObject->transform().SetPosition({3, -2, -10});
    cam->orthographicSize = 6;
    // The view's centre is the screen's centre, its top edge orthographicSize above it.
    ExpectNear(cam->WorldToScreenPoint({3, -2, 0}), {312, 672, 10}, 1e-3f);
    ExpectNear(cam->WorldToScreenPoint({3, 4, 0}), {312, 0, 10}, 1e-3f);
    ExpectNear(cam->WorldToScreenPoint({3 + cam->halfWidth(), -8, 0}), {624, 1344, 10}, 1e-3f);
    EXPECT_FLOAT_EQ(cam->pixelsPerUnit(), 112);

    const Vec3 points[] = {{0, 0, 0}, {3.5f, -7.25f, 2}, {-40, 12, -3}, {1e3f, -1e3f, 0}};
    for (Vec3 p : points)
        ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p, 1e-3f * (1 + p.Length() / 100));
    // A camera turned about z still round-trips, and the view turns with it.
    camObject->transform().SetRotation(Quat::FromZ(90));
    for (Vec3 p : points)
        ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p, 1e-3f * (1 + p.Length() / 100));
    Vec3 right = cam->WorldToScreenPoint({3, -1, 0});  // one metre along the camera's own x
    EXPECT_NEAR(right.x, 312 + 112, 1e-2f);
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
    SceneObject* other = scene.CreateObject("Other");
    Camera* second = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam) << "untagged: the first enabled";
    other->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), second);
    second->SetEnabled(false);
    EXPECT_EQ(Camera::main(), cam);
    {
        Scene loading;  // the newest scene is current: the old scene's cameras are not its own
        EXPECT_EQ(Camera::main(), nullptr);
        Camera* own = loading.CreateObject("Cam")->AddComponent<Camera>();
        EXPECT_EQ(Camera::main(), own);
    }
    EXPECT_EQ(Camera::main(), cam);
    scene.DestroyImmediate(camObject);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, NonPositiveSizeIsReportedAndReplaced) {
    LogCapture log;
    SceneObject* o = scene.CreateObject("Bad");
    auto made = std::make_unique<Camera>();
    made->orthographicSize = 0;
    auto* bad = static_cast<Camera*>(o->AddComponent(std::move(made)));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "orthographicSize"));
    EXPECT_EQ(bad->orthographicSize, 5);
}

class FollowCameraTest : public CameraTest {
protected:
    SceneObject* car = scene.CreateObject("Car");
    FollowCamera* rig = camObject->AddComponent<FollowCamera>();
    void Drive(Vec3 velocity, int frames) {
        for (int i = 0; i < frames; ++i) {
            car->transform().SetPosition(car->transform().position() + velocity * kFrame);
            scene.Frame(kFrame);
        }
    }
};

TEST_F(FollowCameraTest, ConvergesOnAMovingTargetAndFramesItBelowTheCentre) {
    rig->follow = car;
    rig->lookAt = car;
    car->transform().SetPosition({0, 1, 0});
    scene.Frame(kFrame);
    Vec3 screen = cam->WorldToScreenPoint(car->transform().position());
    EXPECT_NEAR(screen.y, 0.62f * 1344, 0.5f) << "first frame snaps into place";
    EXPECT_NEAR(screen.z, 10, 1e-4f);

    // Climbing a slope at 8 m/s: the gap closes to the steady lag of the smoothing.
    const Vec3 v{8, 3, 0};
    Drive(v, 200);
    Vec3 pos = camObject->transform().position();
    Vec2 gap = rig->desiredPosition() - pos.xy();
    EXPECT_NEAR(gap.x, v.x * rig->damping.x, 0.1f);
    EXPECT_NEAR(gap.y, v.y * rig->damping.y, 0.1f);
    EXPECT_GT(rig->lookAhead().x, 2.5f) << "looks ahead in the direction of motion";
    EXPECT_EQ(rig->lookAhead().y, 0);

    // Stopped: the camera settles with the car below centre and the look-ahead gone.
    Drive({}, 300);
    screen = cam->WorldToScreenPoint(car->transform().position());
    EXPECT_NEAR(screen.x, 312, 0.5f);
    EXPECT_NEAR(screen.y, 0.62f * 1344, 0.5f);
}

// A camera settled on a resting target stands still with nothing to do, and whatever its framing
// reads moves it again at once: the target, one of its fields, the camera moved by code, a shake.
TEST_F(FollowCameraTest, ASettledCameraMovesAgainOnceAnythingItFramesByChanges) {
    rig->follow = car;
    car->transform().SetPosition({3, 1, 0});
    Drive({}, 400);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"the target moved",
         [&] {
             car->transform().SetPosition(car->transform().position() + Vec3{2, 0, 0});
         }},
        {"a field changed",
         [&] {
             rig->screenPosition = {0.5f, 0.4f};
         }},
        {"the camera was moved",
         [&] {
             camObject->transform().SetPosition({-5, 0, -10});
         }},
        {"a shake", [&] { rig->Shake(0.5f, 0.3f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drive({}, 600);  // settled again
        const Vec3 settled = camObject->transform().position();
        scene.Frame(kFrame);
        EXPECT_EQ(camObject->transform().position(), settled) << "stands still";
        c.change();
        const Vec3 before = camObject->transform().position();
        scene.Frame(kFrame);
        EXPECT_NE(camObject->transform().position(), before);
    }
    // And settles where the framing puts the target, as one that never stood would.
    Drive({}, 600);
    const Vec3 screen = cam->WorldToScreenPoint(car->transform().position());
    EXPECT_NEAR(screen.y, 0.4f * 1344, 0.5f);
}

TEST_F(FollowCameraTest, LooksAheadTheOtherWayWhenReversingAndSnapsAfterATeleport) {
    rig->follow = car;
    Drive({-6, 0, 0}, 150);
    EXPECT_LT(rig->lookAhead().x, -1.5f);
    EXPECT_GT(cam->WorldToScreenPoint(car->transform().position()).x, 312)
        << "the car sits right of centre: room ahead on the left";

    car->transform().SetPosition({500, 20, 0});  // a respawn far away
    scene.Frame(kFrame);
    Vec3 screen = cam->WorldToScreenPoint(car->transform().position());
    EXPECT_NEAR(screen.x, 312, 0.5f);
    EXPECT_NEAR(screen.y, 0.62f * 1344, 0.5f);
}

TEST_F(FollowCameraTest, DeadZoneHoldsTheCameraForSmallMoves) {
    rig->follow = car;
    rig->deadZone = {1, 1};
    rig->lookAheadTime = 0;
    scene.Frame(kFrame);
    Vec3 start = camObject->transform().position();
    car->transform().SetPosition({0.8f, -0.5f, 0});
    for (int i = 0; i < 50; ++i) scene.Frame(kFrame);
    EXPECT_EQ(camObject->transform().position(), start);
    car->transform().SetPosition({3, 0, 0});
    for (int i = 0; i < 200; ++i) scene.Frame(kFrame);
    EXPECT_NEAR(camObject->transform().position().x - start.x, 2, 0.01f) << "follows to the dead zone's edge";
}

TEST_F(FollowCameraTest, WithoutTargetsItStaysPut) {
    camObject->transform().SetPosition({1, 2, -10});
    for (int i = 0; i < 5; ++i) scene.Frame(kFrame);
    EXPECT_EQ(camObject->transform().position(), (Vec3{1, 2, -10}));
    rig->follow = car;
    scene.Frame(kFrame);
    scene.DestroyImmediate(car);
    Vec3 held = camObject->transform().position();
    scene.Frame(kFrame);
    EXPECT_EQ(camObject->transform().position(), held);
}

TEST_F(CameraTest, AuthoredRigLoadsAndEachCloneFollowsItsOwnTarget) {
    TempResources res;
    res.Write("Rig.json", R"({
      "name": "Rig",
      "children": [
        { "name": "Car", "position": [4, 1] },
        { "name": "View", "tag": "MainCamera", "components": [
          { "type": "Camera", "orthographicSize": 8, "backgroundColor": "#102030", "depth": -1 },
          { "type": "FollowCamera", "follow": "Car", "lookAt": "Car", "offset": [0, 0, -20],
            "screenPosition": [0.5, 0.7], "damping": [0, 0], "lookAheadVertical": true } ] }
      ]
    })");
    auto prefab = Resources::LoadPrefab("Rig");
    ASSERT_TRUE(prefab);
    SceneObject* a = scene.Instantiate(*prefab->root);
    SceneObject* b = scene.Instantiate(*prefab->root);
    b->Find("Car")->transform().SetLocalPosition({-30, 5, 0});
    scene.Frame(kFrame);
    auto* rigB = b->Find("View")->GetComponent<FollowCamera>();
    auto* camB = b->Find("View")->GetComponent<Camera>();
    ASSERT_TRUE(rigB && camB);
    EXPECT_EQ(rigB->follow.get(), b->Find("Car"));
    EXPECT_EQ(camB->orthographicSize, 8);
    EXPECT_NEAR(camB->backgroundColor.g, 0x20 / 255.0f, 1e-6f);
    EXPECT_TRUE(rigB->lookAheadVertical);
    for (SceneObject* rig : {a, b}) {
        Camera* c = rig->Find("View")->GetComponent<Camera>();
        Vec3 seen = c->WorldToScreenPoint(rig->Find("Car")->transform().position());
        EXPECT_NEAR(seen.x, 312, 0.5f);
        EXPECT_NEAR(seen.y, 0.7f * 1344, 0.5f);
        EXPECT_NEAR(seen.z, 20, 1e-4f);
    }
}

class FollowCameraZoomTest : public FollowCameraTest {
protected:
    FollowCameraZoomTest() {
        rig->follow = car;
        rig->screenPosition = {0.5f, 0.55f};
        rig->zoomSizes = {9, 14};
        rig->zoomPerSpeed = 0.2f;
        rig->groundMargin = 2;
    }
    // World y of the view's bottom and top edges.
    float Bottom() const { return cam->ScreenToWorldPoint({0, 1344, 10}).y; }
    float Top() const { return cam->ScreenToWorldPoint({0, 0, 10}).y; }
};

TEST_F(FollowCameraZoomTest, WantedSizeGrowsWithSpeedAndHeightWithinItsBounds) {
    // Below the target lies 2 * (1 - 0.55) = 0.9 of the view's half-height: the ground at h
    // metres with a margin of 2 needs a size of (h + 2) / 0.9.
    struct Case {
        float speed, height, size;
    } cases[] = {
        {0, 0.5f, 9},  // at rest on the ground: the rest size
        {10, 0.5f, 11},  // speed widens the view
        {100, 0.5f, 14},  // never past the widest
        {0, 10, 12 / 0.9f},  // high above the ground: as far as it takes to see it
        {15, 10, 12 / 0.9f},  // the larger need wins
        {0, 100, 14},  // very high: the widest
        {-5, -3, 9},  // nonsense reads as rest
    };
    for (const Case& c : cases)
        EXPECT_NEAR(rig->WantedSize(c.speed, c.height), c.size, 1e-4f) << c.speed << " m/s, " << c.height << " m";
    // A floor 12 m under the target leaves room for 12 / (2 * (1 - 0.65)) = 17.1: no limit; at
    // 8 m (11.4) the speed zoom stops there; at 3 m the rest size still holds.
    EXPECT_NEAR(rig->WantedSize(25, 0.5f, 12), 14, 1e-4f);
    EXPECT_NEAR(rig->WantedSize(25, 0.5f, 8), 8 / 0.7f, 1e-4f);
    EXPECT_NEAR(rig->WantedSize(25, 0.5f, 3), 9, 1e-4f);
    rig->groundMargin = 0;
    EXPECT_FLOAT_EQ(rig->WantedSize(0, 100), 9) << "no ground keeping: height does not zoom";
}

TEST_F(FollowCameraZoomTest, ZoomIsSmoothedTheSameAtAnyFrameRateAndReturnsToRest) {
    auto sizeAfter = [&](float dt, float seconds) {
        Scene s;
        SceneObject* view = s.CreateObject("View");
        Camera* c = view->AddComponent<Camera>();
        auto* r = view->AddComponent<FollowCamera>();
        SceneObject* target = s.CreateObject("Car");
        r->follow = target;
        r->zoomSizes = {9, 14};
        r->zoomPerSpeed = 0.2f;
        r->lookAheadSmoothing = 0.1f;
        s.Frame(dt);
        EXPECT_FLOAT_EQ(c->orthographicSize, 9) << "starts at rest";
        int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            target->transform().SetPosition(target->transform().position() + Vec3{20 * dt, 0, 0});
            s.Frame(dt);
        }
        return c->orthographicSize;
    };
    float early = sizeAfter(kFrame, 0.3f);
    EXPECT_GT(early, 9.5f);
    EXPECT_LT(early, 13) << "no jump to the wanted size";
    EXPECT_NEAR(sizeAfter(0.01f, 0.3f), early, 0.25f);
    EXPECT_NEAR(sizeAfter(0.04f, 0.3f), early, 0.25f);
    EXPECT_NEAR(sizeAfter(kFrame, 6), 13, 0.05f) << "20 m/s: 9 + 0.2 * 20";

    Drive({20, 0, 0}, 300);
    EXPECT_NEAR(cam->orthographicSize, 13, 0.05f);
    Drive({}, 400);
    EXPECT_NEAR(cam->orthographicSize, 9, 0.05f);
}

TEST_F(FollowCameraZoomTest, KeepsTheGroundInViewUnderAHighTargetButNotItsOwnWheels) {
    SceneObject* ground = scene.CreateObject("Ground");
    ground->transform().SetPosition({0, -5, 0});
    ground->AddComponent<BoxCollider2D>()->SetSize({400, 10});  // surface at y = 0
    SceneObject* wheel = scene.CreateObject("Wheel", car);
    wheel->transform().SetLocalPosition({0, -0.8f, 0});
    wheel->AddComponent<CircleCollider2D>()->SetRadius(0.4f);

    car->transform().SetPosition({0, 0.8f, 0});
    for (int i = 0; i < 60; ++i) scene.Frame(kFrame);
    EXPECT_NEAR(rig->heightAboveGround(), 0.8f, 1e-3f) << "the wheel under the target is not the ground";
    EXPECT_NEAR(cam->orthographicSize, 9, 1e-3f);

    // Thrown 8 m up: the view widens until the ground shows below the target.
    car->transform().SetPosition({0, 8, 0});
    for (int i = 0; i < 200; ++i) scene.Frame(kFrame);
    EXPECT_NEAR(cam->orthographicSize, 10 / 0.9f, 0.05f);
    EXPECT_LE(Bottom(), -2 + 0.05f);
    EXPECT_NEAR(cam->WorldToScreenPoint(car->transform().position()).y, 0.55f * 1344, 2);

    // Far up (a drone at 30 m): the widest view, lowered until the ground shows, the target no
    // higher than a quarter of the screen from the top.
    car->transform().SetPosition({0, 18, 0});
    for (int i = 0; i < 300; ++i) scene.Frame(kFrame);
    EXPECT_NEAR(cam->orthographicSize, 14, 1e-3f);
    EXPECT_NEAR(Bottom(), -2, 0.05f) << "two metres of ground, not only sky";
    float onScreen = cam->WorldToScreenPoint(car->transform().position()).y / 1344;
    EXPECT_GT(onScreen, 0.25f - 1e-3f);
    EXPECT_LT(onScreen, 0.55f);
    car->transform().SetPosition({0, 35, 0});
    for (int i = 0; i < 300; ++i) scene.Frame(kFrame);
    EXPECT_NEAR(cam->WorldToScreenPoint(car->transform().position()).y / 1344, 0.25f, 2e-3f)
        << "higher still: the target stays in view, the ground gives way";
}

TEST_F(FollowCameraZoomTest, NeverShowsBelowTheFloorUnlessThatPushesTheTargetTooLow) {
    // At rest (size 9) the view's bottom lies 0.45 * 18 = 8.1 m under the target at y = 0; the
    // target may be pushed down to 0.65 of the screen, 6.3 m above the bottom.
    struct Case {
        float floor, bottom, onScreen;
    } cases[] = {
        {-20, -8.1f, 0.55f},  // far below: nothing to do
        {-7, -7, 0.5f + 2 / 18.0f},  // the view rises to the floor
        {-5, -6.3f, 0.65f},  // a shallow floor: the target stays clear of the bottom
        {3, -6.3f, 0.65f},  // fallen below the floor: followed, not lost
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floor);
        rig->floorY = c.floor;
        car->transform().SetPosition({0, 0, 0});
        rig->Snap();
        scene.Frame(kFrame);
        EXPECT_NEAR(cam->orthographicSize, 9, 1e-4f);
        EXPECT_NEAR(Bottom(), c.bottom, 1e-3f);
        EXPECT_NEAR(cam->WorldToScreenPoint(car->transform().position()).y / 1344, c.onScreen, 1e-4f);
    }
}

TEST_F(FollowCameraZoomTest, LookAheadIsCappedToAShareOfTheView) {
    rig->lookAheadShare = 0.5f;
    rig->maxLookAhead = 100;
    Drive({30, 0, 0}, 300);
    EXPECT_NEAR(rig->lookAhead().x, 0.5f * cam->halfWidth(), 0.05f);
    Drive({-30, 0, 0}, 300);
    EXPECT_NEAR(rig->lookAhead().x, -0.5f * cam->halfWidth(), 0.05f);
}

// A thumb control at the bottom left (screen pixels from the top-left, 624 x 1344, size 5: 134.4
// pixels a metre): the target is kept clearance metres above it while over it, at once (no lag,
// whatever the damping), and left where it is beside or above it.
TEST_F(FollowCameraTest, KeepsTheTargetAboveTheThumbControlsItWouldSitOn) {
    const Rect joystick{20, 800, 250, 250};  // x 20..270, top edge at y = 800
    rig->follow = car;
    rig->damping = {0.5f, 0.5f};
    rig->clearance = 1;
    const Rect areas[] = {joystick};
    rig->SetKeepClear(areas);
    struct Case {
        float screenX;  // where the target sits across the screen with the plain framing
        float screenY;  // and down it
        float wantY;  // where it must be shown
    } cases[] = {
        {150, 900, 800 - 134.4f},  // on the control: raised until its box clears the top edge
        {300, 900, 800 - 134.4f},  // half a box beside it still counts
        {500, 900, 900},  // well clear of it across: left alone
        {150, 500, 500},  // above it already: left alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenX << ", " << c.screenY);
        rig->screenPosition = {c.screenX / 624, c.screenY / 1344};
        car->transform().SetPosition({0, 0, 0});
        rig->Snap();
        scene.Frame(kFrame);
        Vec3 at = cam->WorldToScreenPoint(car->transform().position());
        EXPECT_NEAR(at.x, c.screenX, 0.5f);
        EXPECT_NEAR(at.y, c.wantY, 0.5f);
        // Falling fast: the damped camera lags behind, but never onto the control.
        Drive({0, -12, 0}, 20);
        at = cam->WorldToScreenPoint(car->transform().position());
        if (c.screenX - 134.4f <= joystick.x + joystick.width) { EXPECT_LE(at.y, 800 - 134.4f + 0.5f); }
    }
    rig->SetKeepClear({});
    rig->screenPosition = {150.0f / 624, 900.0f / 1344};
    rig->Snap();
    scene.Frame(kFrame);
    EXPECT_NEAR(cam->WorldToScreenPoint(car->transform().position()).y, 900, 0.5f) << "no areas: plain framing";
}

// A shake jolts the view for its length and dies out where the framing would have put the camera.
TEST_F(FollowCameraTest, AShakeJoltsTheViewThenLeavesItWhereTheFramingPutsIt) {
    rig->follow = car;
    car->transform().SetPosition({3, 1, 0});
    scene.Frame(kFrame);
    const Vec3 still = camObject->transform().position();
    rig->Shake(0.4f, 0.5f);
    float furthest = 0;
    for (int i = 0; i < 40; ++i) {
        scene.Frame(kFrame);
        Vec3 d = camObject->transform().position() - still;
        furthest = std::max(furthest, std::fabs(d.x) + std::fabs(d.y));
        EXPECT_LE(std::fabs(d.x), 0.4f + 1e-4f);
    }
    EXPECT_GT(furthest, 0.15f) << "a jolt that shows";
    EXPECT_FALSE(rig->isShaking());
    ExpectNear(camObject->transform().position(), still, 1e-4f);
    EXPECT_EQ(rig->ShakeOffset(0.5f), (Vec2{})) << "nothing past its length";
}

TEST_F(CameraTest, AViewAnchorKeepsItsObjectInPlaceOnScreenWhateverTheZoom) {
    cam->orthographicSize = 9;
    SceneObject* stage = scene.CreateObject("Stage", camObject);
    stage->transform().SetLocalPosition({1, 6.4f, 7});
    stage->transform().SetLocalScale({1.4f, 1.4f, 1.4f});
    stage->AddComponent<ViewAnchor>()->referenceSize = 9;
    SceneObject* corner = scene.CreateObject("Corner", stage);
    corner->transform().SetLocalPosition({0.5f, 0.5f, 0});
    scene.Frame(kFrame);
    const Vec3 centre = cam->WorldToScreenPoint(stage->transform().position());
    const Vec3 edge = cam->WorldToScreenPoint(corner->transform().position());
    for (float size : {6.0f, 13.0f, 9.0f}) {
        cam->orthographicSize = size;
        scene.Frame(kFrame);
        EXPECT_NEAR(cam->WorldToScreenPoint(stage->transform().position()).x, centre.x, 0.01f) << size;
        EXPECT_NEAR(cam->WorldToScreenPoint(stage->transform().position()).y, centre.y, 0.01f) << size;
        EXPECT_NEAR(cam->WorldToScreenPoint(corner->transform().position()).x, edge.x, 0.01f) << "same size on screen";
        EXPECT_NEAR(cam->WorldToScreenPoint(corner->transform().position()).y, edge.y, 0.01f);
    }
    EXPECT_FLOAT_EQ(stage->transform().localPosition().z, 7) << "depth kept";
}

}  // namespace
