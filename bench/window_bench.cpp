// Frames of the shipped game in a real window: the game opened as a player sees it (an SDL window
// on the X display, drawn with GL and presented), on every shipped map, driving with gas held.
// Each iteration is one whole frame of 1/60 s: events pumped, the scene's frame (physics, game,
// effects, layout, drawing) and the present, vsync off so the frame's own cost shows, not the
// display's pace. Needs a display: run it under a virtual X server,
//     xvfb-run -a -s "-screen 0 1280x1400x24" build/release/bench/window_bench
// and without one every case is skipped with that message. Counters: `frame_ms_p95` (the 95th
// percentile of the frames timed) and `particles` (live particles at the end).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/render/game_window.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "shipped_game.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 1168;
constexpr float kFrame = 1.0f / 60.0f;

int LiveParticles(engine::Scene& scene) {
    int n = 0;
    for (auto& root : scene.roots())
        for (engine::ParticleSystem* p : root->GetComponentsInChildren<engine::ParticleSystem>())
            n += p->particleCount();
    return n;
}

void BM_RealWindowFrame(benchmark::State& state, int map) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run -a -s \"-screen 0 1280x1400x24\"");
        return;
    }
    engine::DeviceOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.headless = false;
    options.vsync = false;
    std::string error;
    std::unique_ptr<engine::GameWindow> window = engine::GameWindow::Open(options, error);
    if (!window) {
        state.SkipWithError(("no window could be opened: " + error).c_str());
        return;
    }
    bench::ShippedGame game(map);
    if (!game.ok()) {
        state.SkipWithError("the game scene does not load");
        return;
    }
    engine::Scene& scene = game.scene();
    engine::RenderSystem::Of(scene).SetDevice(window->device());
    engine::Screen::SetSize(window->device()->width(), window->device()->height());
    if (!game.Play()) {
        state.SkipWithError("the game does not start playing");
        return;
    }
    engine::Input::Of(scene).SetAxisOverride("Horizontal", 1);
    for (int i = 0; i < 30; ++i) {  // the first frames load textures and glyphs
        window->Pump(scene);
        scene.Frame(kFrame);
    }
    std::vector<double> frames;
    frames.reserve(4096);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        window->Pump(scene);
        scene.Frame(kFrame);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        frames.push_back(seconds);
    }
    if (!frames.empty()) {
        std::sort(frames.begin(), frames.end());
        state.counters["frame_ms_p95"] = 1e3 * frames[std::min(frames.size() - 1, frames.size() * 95 / 100)];
    }
    state.counters["particles"] = LiveParticles(scene);
}

const bool kRegistered = [] {
    for (int map = 0; map < bench::ShippedGame::ShippedMapCount(); ++map)
        benchmark::RegisterBenchmark(("BM_RealWindowFrame/Map" + std::to_string(map)).c_str(), BM_RealWindowFrame, map)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(300);
    return true;
}();

}  // namespace
