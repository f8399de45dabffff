// One level-sized frame (about 3,000 triangles: a textured ground, props, sprites, particles and
// a HUD of 40 UI widgets) on a 624 x 1344 offscreen target, and the CPU cost of building its
// triangle lists alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/camera/camera.h"
#include "engine/platform/screen.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_system.h"
#include "ui_screen_fixture.h"

using namespace engine;

namespace {

// A hilly strip of `columns` quads, with texture coordinates that repeat every 2 m.
std::shared_ptr<Mesh> GroundStrip(int columns, float width) {
    auto m = std::make_shared<Mesh>();
    for (int i = 0; i <= columns; ++i) {
        float x = -width / 2 + width * static_cast<float>(i) / static_cast<float>(columns);
        m->vertices.push_back({x, -3 + 0.5f * std::sin(0.5f * x), 0});
        m->vertices.push_back({x, -10, 0});
        m->uv.push_back({x / 2, 1});
        m->uv.push_back({x / 2, 0});
    }
    for (int i = 0; i < columns; ++i) {
        int a = 2 * i;
        m->triangles.insert(m->triangles.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    return m;
}

// A disc of `segments` triangles (wheels, rocks, props).
std::shared_ptr<Mesh> Disc(int segments, float radius) {
    auto m = std::make_shared<Mesh>();
    m->vertices.push_back({0, 0, 0});
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        m->vertices.push_back({radius * std::cos(a), radius * std::sin(a), 0});
        m->triangles.insert(m->triangles.end(), {0, 1 + i, 1 + (i + 1) % segments});
    }
    return m;
}

struct LevelScene {
    Scene scene;
    RenderSystem* rs = nullptr;
    bool ok = false;

    explicit LevelScene(bool software = false) {
        Screen::SetSize(624, 1344);
        rs = &RenderSystem::Of(scene);
        DeviceOptions options;
        options.width = 624;
        options.height = 1344;
        options.software = software;
        std::string error;
        std::shared_ptr<RenderDevice> device = RenderDevice::Create(options, error);
        ok = device != nullptr;
        rs->SetDevice(device);
        SceneObject* cam = scene.CreateObject("Main Camera");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->orthographicSize = 6;

        auto groundTex = Texture::Create(32, 128, {0.5f, 0.35f, 0.2f, 1});
        auto groundMat = std::make_shared<Material>();
        groundMat->mainTexture = groundTex;
        Add("Ground", GroundStrip(600, 14), groundMat, {0, 0, 0});  // 1,200 triangles over 7 tiles

        auto propMat = std::make_shared<Material>();
        propMat->color = {0.3f, 0.3f, 0.35f, 1};
        auto disc = Disc(20, 0.25f);
        for (int i = 0; i < 50; ++i)  // 1,000 triangles
            Add("Prop", disc, propMat,
                {-2.5f + 0.1f * static_cast<float>(i), -2 + 0.05f * static_cast<float>(i % 9), -0.1f});

        auto sprite = Sprite::Create(Texture::Create(64, 32, {0.9f, 0.2f, 0.2f, 1}), {}, {0.5f, 0.5f}, 64);
        for (int i = 0; i < 60; ++i) {  // 120 triangles
            SceneObject* o = scene.CreateObject("Sprite");
            o->transform().SetPosition(
                {-2.5f + 0.08f * static_cast<float>(i), 1 + 0.03f * static_cast<float>(i), -0.2f});
            o->AddComponent<SpriteRenderer>()->sprite = sprite;
        }

        auto* fx = scene.CreateObject("Jet")->AddComponent<ParticleSystem>();  // about 300 particles
        fx->rateOverTime = 300;
        fx->startLifetime = {1, 1};
        fx->startSpeed = {5, 6};
        fx->gravityModifier = 1;
        fx->alphaOverLifetime = {{1, 0}, {0, 1}};
        AddHud();
        for (int i = 0; i < 70; ++i) scene.Frame(1.0f / 60);
    }

    // 40 widgets over the level: 16 buttons with an image and a label each, and 8 radial gauges.
    void AddHud() { BuildFortyWidgetScreen(scene, 0.8f); }

    void Add(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, Vec3 at) {
        SceneObject* o = scene.CreateObject(name);
        o->transform().SetPosition(at);
        o->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
    }
};

void BM_BuildTriangleLists(benchmark::State& state) {
    LevelScene level;
    DrawList list;
    RenderView view = level.rs->CurrentView();
    for (auto _ : state) {
        level.rs->BuildFrame(list, view);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["triangles"] = static_cast<double>(list.triangleCount());
    state.counters["items"] = static_cast<double>(list.items().size());
}
BENCHMARK(BM_BuildTriangleLists)->Unit(benchmark::kMicrosecond);

// A whole frame as the game runs it: simulation, triangle lists, drawing, present.
void BM_RenderFrameOffscreen(benchmark::State& state) {
    LevelScene level;
    if (!level.ok) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    for (auto _ : state) level.scene.Frame(1.0f / 60);
    state.counters["triangles"] = static_cast<double>(level.rs->lastFrame().triangleCount());
    state.SetLabel(level.rs->device()->rendererName());
}
BENCHMARK(BM_RenderFrameOffscreen)->Unit(benchmark::kMillisecond);

// The same frame read back, which waits until the GPU has finished drawing it; with the
// argument 1, on SDL's software renderer (the fallback without GL).
void BM_RenderFrameAndReadBack(benchmark::State& state) {
    LevelScene level(state.range(0) == 1);
    if (!level.ok) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(level.rs->CaptureFrame());
    state.counters["triangles"] = static_cast<double>(level.rs->lastFrame().triangleCount());
    state.SetLabel(level.rs->device()->rendererName());
}
BENCHMARK(BM_RenderFrameAndReadBack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The HUD's level title with its outline and shadow (at the 1248 x 2688 reference) drawn once a
// frame: argument 0 as it stands (its picture kept), 1 with its colour changed every frame, so
// that the picture of its outline and shadow under its face is made again each time.
void BM_OutlinedTextDraw(benchmark::State& state) {
    Screen::SetSize(1248, 2688);
    Scene scene;
    SceneObject* root = scene.CreateObject("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    SceneObject* o = root->CreateChild("Title");
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->sizeDelta = {700, 160};
    auto* t = o->AddComponent<Text>();
    t->text = "LEVEL 30";
    t->fontSize = 84;
    t->outlineColor = {0.1f, 0.13f, 0.22f, 1};
    t->outlineWidth = 5;
    t->shadowColor = {0, 0, 0, 0.35f};
    t->shadowOffset = {0, -7};
    UiSystem& ui = UiSystem::Of(scene);
    ui.Layout();
    DrawList list;
    int frame = 0;
    for (auto _ : state) {
        if (state.range(0) == 1) t->color = ++frame % 2 ? Color{1, 1, 1, 1} : Color{1, 0.95f, 0.8f, 1};
        list.Clear();
        ui.BuildDrawList(list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["triangles"] = static_cast<double>(list.triangleCount());
    const auto& picture = list.items().back().texture;
    state.counters["picture_texels"] = picture ? static_cast<double>(picture->width() * picture->height()) : 0;
}
BENCHMARK(BM_OutlinedTextDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
