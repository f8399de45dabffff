// Cost of driving: one frame (one physics step) of the authored car under full gas on a
// 200-vertex terrain, the controller reading the shared input.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/physics/edge_collider_2d.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "progression/skin_line_so.h"
#include "progression/skin_so.h"
#include "vehicles/a_vehicle_controller.h"
#include "vehicles/player.h"
#include "vehicles/player_input.h"
#include "vehicles/vehicle_so.h"

namespace {

void BM_CarStepOnTerrain(benchmark::State& state) {
    engine::Scene scene;
    engine::SceneObject* playerObject = scene.CreateObject("Player");
    auto* player = playerObject->AddComponent<game::Player>();
    auto* input = playerObject->AddComponent<game::PlayerInput>();
    player->playerInput = input;
    // Gentle hills, 0.5 m apart.
    std::vector<engine::Vec2> points;
    for (int i = 0; i < 200; ++i) {
        const float x = -5 + 0.5f * static_cast<float>(i);
        points.push_back({x, 0.6f * std::sin(x * 0.3f)});
    }
    scene.CreateObject("Ground")->AddComponent<engine::EdgeCollider2D>()->SetPoints(points);
    auto so = engine::Resources::Load<game::VehicleSO>("Vehicles/Car/Car");
    if (!so) {
        state.SkipWithError("no car asset");
        return;
    }
    engine::SceneObject* car =
        scene.Instantiate(*so->skinLine->skins[0]->skinTemplate->root, nullptr, {0, 2, 0}, engine::Quat::Identity());
    input->input = {1, 0};
    for (int i = 0; i < 25; ++i) scene.Frame(0.02f);
    int frames = 0;
    for (auto _ : state) {
        scene.Frame(0.02f);
        // Back to the start before the car drives off the terrain's end.
        if (++frames % 300 == 0) {
            state.PauseTiming();
            car->GetComponent<game::AVehicleController>()->rbody2D->SetPosition({0, 2});
            state.ResumeTiming();
        }
    }
    game::ZVBehaviour::PLAYER.Reset();
}
BENCHMARK(BM_CarStepOnTerrain)->Unit(benchmark::kMicrosecond);

}  // namespace
