// Start-up of the shipped game, cold (the first thing this program does, so run it on its own):
// `cold_start_ms` from nothing to the first headless home frame (services hub, game scene,
// first frame), `first_rendered_frame_ms` on to that frame drawn by a fresh offscreen device
// (fonts found, text drawn, pixels read back; no PNG written). As the game does when a headless
// run will take a picture, the device is prepared on a worker thread once the scene is up, and the
// frame is built while it gets ready; `device_ready_ms` is when that device was ready.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

#include "engine/platform/screen.h"
#include "engine/render/render_system.h"
#include "shipped_game.h"

namespace {

void BM_ColdStartAndFirstRenderedFrame(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        engine::Screen::SetSize(270, 584);
        std::optional<bench::ShippedGame> game(std::in_place, 0);
        auto t1 = Clock::now();
        engine::DeviceOptions options;
        options.width = engine::Screen::width();
        options.height = engine::Screen::height();
        engine::DevicePreparation preparation(options);
        std::string error;
        auto pixels = game->ok() ? engine::RenderSystem::Of(game->scene()).CaptureFrame(&error) : nullptr;
        auto t2 = Clock::now();
        if (!pixels) {
            state.SkipWithError(("no frame drawn: " + error).c_str());
            break;
        }
        state.counters["cold_start_ms"] = std::chrono::duration<double, std::milli>(t1 - t0).count();
        state.counters["first_rendered_frame_ms"] = std::chrono::duration<double, std::milli>(t2 - t0).count();
        state.counters["device_ready_ms"] =
            std::chrono::duration<double, std::milli>(preparation.readyAt() - t0).count();
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_ColdStartAndFirstRenderedFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
