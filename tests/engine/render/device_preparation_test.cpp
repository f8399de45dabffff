// A headless device made on a worker thread is taken by the first capture and draws on the
// caller's thread as a device made there does; one of other options is left alone and dropped.
#include <gtest/gtest.h>

#include <thread>

#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

DeviceOptions Headless(int width, int height) {
    DeviceOptions options;
    options.width = width;
    options.height = height;
    return options;
}

// A red quad and a green sprite (a texture to upload) seen by a main camera on a 200 x 400 target.
struct FixtureScene {
    Scene scene;
    RenderSystem* rs = nullptr;
    bool deviceWhileBuilding = false;  // whether the first frame was built with a device there
    int builds = 0;

    FixtureScene() {
        Screen::SetSize(200, 400);
        rs = &RenderSystem::Of(scene);
        SceneObject* cam = scene.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 0, -10});
        auto* camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 10;
        camera->backgroundColor = kBackground;
        SceneObject* quad = scene.CreateObject("Quad");
        quad->transform().SetPosition({-2, -5, 0});
        quad->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Quad(4, 2));
        quad->AddComponent<MeshRenderer>()->SetSharedMaterial(FlatMaterial(kRed));
        SceneObject* sign = scene.CreateObject("Sign");
        sign->transform().SetPosition({2, 3, 0});
        sign->AddComponent<SpriteRenderer>()->sprite =
            Sprite::Create(Texture::Create(40, 20, kGreen), {}, {0.5f, 0.5f}, 20);
        rs->AddDrawSource([this](DrawList&, const RenderView&) {
            if (builds++ == 0) deviceWhileBuilding = rs->device() != nullptr;
        });
        scene.Frame(0.02f);
    }
    ~FixtureScene() { Screen::SetSize(624, 1344); }
    FixtureScene(const FixtureScene&) = delete;
    FixtureScene& operator=(const FixtureScene&) = delete;

    std::shared_ptr<Texture> Capture() {
        std::string error;
        auto frame = rs->CaptureFrame(&error);
        EXPECT_TRUE(frame) << error;
        return frame;
    }
};

TEST(DevicePreparationTest, TheFirstCaptureTakesTheDeviceMadeOnTheWorkerAndDrawsWithIt) {
    DevicePreparation preparation(Headless(200, 400));
    FixtureScene prepared;
    std::shared_ptr<Texture> frame = prepared.Capture();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(preparation.taken());
    EXPECT_NE(preparation.madeOn(), std::this_thread::get_id());
    EXPECT_FALSE(prepared.deviceWhileBuilding);  // built while the worker was still at it
    ASSERT_NE(prepared.rs->device(), nullptr);
    EXPECT_EQ(prepared.rs->device()->width(), 200);
    EXPECT_EQ(prepared.rs->device()->height(), 400);

    // The context moved to this thread: the quad, the uploaded sprite and the background are
    // drawn where they belong, and later frames draw too.
    const RenderView& view = prepared.rs->lastView();
    auto at = [&](const std::shared_ptr<Texture>& picture, Vec2 world) {
        Vec2 p = view.WorldToPixel(Vec3(world));
        return picture->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_TRUE(ColorNear(at(frame, {-2, -5}), kRed));
    EXPECT_TRUE(ColorNear(at(frame, {2, 3}), kGreen));
    EXPECT_TRUE(ColorNear(at(frame, {0, 0}), kBackground));
    prepared.scene.Frame(0.02f);
    auto again = prepared.Capture();
    ASSERT_TRUE(again);
    EXPECT_TRUE(ColorNear(at(again, {-2, -5}), kRed));
    EXPECT_TRUE(ColorNear(at(again, {2, 3}), kGreen));
}

TEST(DevicePreparationTest, ADeviceOfOtherOptionsIsMadeAsUsualAndTheUnusedOneIsDropped) {
    {
        DevicePreparation preparation(Headless(200, 400));
        DevicePreparation second(Headless(120, 80));  // one at a time: this one does nothing
        std::string error;
        auto other = RenderDevice::Create(Headless(120, 80), error);
        ASSERT_TRUE(other) << error;
        EXPECT_EQ(other->width(), 120);
        EXPECT_EQ(other->height(), 80);
        EXPECT_FALSE(preparation.taken());
        EXPECT_FALSE(second.taken());
        auto windowed = Headless(200, 400);
        windowed.headless = false;  // a window is never the prepared headless target
        auto window = RenderDevice::Create(windowed, error);
        EXPECT_FALSE(preparation.taken());
    }  // the device never taken goes with its preparation (the leak checker watches)

    // With none prepared, devices are made as before.
    std::string error;
    auto device = RenderDevice::Create(Headless(200, 400), error);
    ASSERT_TRUE(device) << error;
    EXPECT_EQ(device->width(), 200);
}

}  // namespace
