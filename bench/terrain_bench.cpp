// Building a ground collider from its mesh: the outline trace alone, and the whole build in a
// scene (trace plus the Box2D loop), for a terrain strip of N columns (2N vertices).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/physics/polygon_collider_2d.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/scene/scene.h"
#include "level/collider_creator.h"
#include "level/outline_trace.h"

namespace {

std::shared_ptr<engine::Mesh> Strip(int columns) {
    auto mesh = std::make_shared<engine::Mesh>();
    for (int i = 0; i < columns; ++i) mesh->vertices.push_back({float(i), 2.0f * std::sin(i * 0.1f), 0});
    for (int i = 0; i < columns; ++i) mesh->vertices.push_back({float(i), -6, 0});
    for (int i = 0; i + 1 < columns; ++i) {
        int b = columns + i;
        mesh->triangles.insert(mesh->triangles.end(), {b, b + 1, i + 1, b, i + 1, i});
    }
    return mesh;
}

void BM_TraceOutline(benchmark::State& state) {
    auto mesh = Strip(static_cast<int>(state.range(0)));
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(game::TraceOutline(mesh->triangles, mesh->vertices, error));
}
BENCHMARK(BM_TraceOutline)->Arg(100)->Arg(1000);

void BM_GroundColliderBuild(benchmark::State& state) {
    auto mesh = Strip(static_cast<int>(state.range(0)));
    engine::Scene scene;
    for (auto _ : state) {
        engine::SceneObject* ground = scene.CreateObject("Ground");
        ground->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
        ground->AddComponent<game::ColliderCreator>();
        scene.Frame(0.02f);  // the build runs in the first-active step
        state.PauseTiming();
        scene.DestroyImmediate(ground);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GroundColliderBuild)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
