#pragma once
// A scene drawn offscreen by a main camera at (0, 0, -10) showing 10 m of height on a 200 x 400
// target (20 pixels a metre), with helpers to place flat quads and sprites and to read the
// colour of the frame at a world point.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/camera/camera.h"
#include "engine/platform/screen.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene.h"

namespace render_test {

constexpr engine::Color kBackground{0, 0, 0.5f, 1};
constexpr engine::Color kRed{1, 0, 0, 1};
constexpr engine::Color kGreen{0, 1, 0, 1};
constexpr engine::Color kBlue{0, 0, 1, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};

inline std::shared_ptr<engine::Material> FlatMaterial(engine::Color c) {
    auto m = std::make_shared<engine::Material>();
    m->color = c;
    m->name = "Flat";
    return m;
}

inline ::testing::AssertionResult ColorNear(engine::Color got, engine::Color want, float tolerance = 3.0f / 255) {
    auto off = [&](float a, float b) { return a - b > tolerance || b - a > tolerance; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b))
        return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want ("
                                             << want.r << ", " << want.g << ", " << want.b << ")";
    return ::testing::AssertionSuccess();
}

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetSize(200, 400);
        std::string error;
        rs = &engine::RenderSystem::Of(scene);
        if (!rs->UseOffscreen(200, 400, &error)) GTEST_SKIP() << "no offscreen renderer: " << error;
        engine::SceneObject* camObject = scene.CreateObject("Main Camera");
        camObject->tag = "MainCamera";
        camObject->transform().SetPosition({0, 0, -10});
        camera = camObject->AddComponent<engine::Camera>();
        camera->orthographicSize = 10;
        camera->backgroundColor = kBackground;
    }
    void TearDown() override { engine::Screen::SetSize(624, 1344); }

    // A quad of w x h metres centred on `position`.
    engine::MeshRenderer* AddQuad(const std::string& name, engine::Vec3 position, float w, float h,
                                  std::shared_ptr<engine::Material> material) {
        engine::SceneObject* o = scene.CreateObject(name);
        o->transform().SetPosition(position);
        o->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Mesh::Quad(w, h));
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(std::move(material));
        return r;
    }

    // Draws the scene as it stands and keeps the picture.
    void Capture() {
        scene.Frame(0.02f);
        std::string error;
        frame = rs->CaptureFrame(&error);
        ASSERT_TRUE(frame) << error;
    }
    engine::Color At(engine::Vec2 world) const {
        engine::Vec2 p = rs->lastView().WorldToPixel(engine::Vec3(world));
        return frame->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    engine::Scene scene;
    engine::RenderSystem* rs = nullptr;
    engine::Camera* camera = nullptr;
    std::shared_ptr<engine::Texture> frame;
};

}  // namespace render_test
