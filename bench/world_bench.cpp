// A full frame of the busiest shipped level (the one whose frame has the most triangles after a
// few seconds of driving) with every layer of the world's look, its effects and the HUD, on a
// headless offscreen target at the 1248 x 2688 reference, waiting each frame until the target has
// it all. Then what each layer costs alone: building its triangles and drawing them (`clear` is
// the cost of an empty frame, in every other figure too).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/render/decor_layer.h"
#include "engine/render/ground_renderer.h"
#include "engine/render/hazard_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/water_renderer.h"
#include "engine/render/world_backdrop.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "flow/game.h"
#include "flow/map.h"
#include "paired_timing.h"
#include "screens_filled.h"
#include "shipped_game.h"

namespace {

constexpr int kWidth = 1248, kHeight = 2688;
constexpr int kWarmUpFrames = 125;  // 2.5 s of driving before the frame is measured

// The game on `map`, played and driven right for a while, drawing on the reference target;
// `bare`: with the map's theme taken off (the flat look the theme replaces).
std::unique_ptr<bench::ShippedGame> Driving(int map, std::string* error, bool bare = false) {
    auto prefab = engine::Resources::LoadPrefab("Maps/Map" + std::to_string(map));
    game::Map* authored = prefab ? prefab->root->GetComponent<game::Map>() : nullptr;
    std::shared_ptr<engine::WorldTheme> theme = authored ? authored->theme : nullptr;
    if (bare && authored) authored->theme = nullptr;
    auto game = std::make_unique<bench::ShippedGame>(map);
    if (authored) authored->theme = theme;
    if (!game->ok() || !game->Play()) {
        *error = "the game does not start on map " + std::to_string(map);
        return nullptr;
    }
    engine::Input::Of(game->scene()).SetAxisOverride("Horizontal", 1);
    game->Frames(kWarmUpFrames);
    engine::Screen::SetSize(kWidth, kHeight);
    if (!engine::RenderSystem::Of(game->scene()).UseOffscreen(kWidth, kHeight, error)) return nullptr;
    return game;
}

size_t FrameTriangles(bench::ShippedGame& game) {
    auto& rs = engine::RenderSystem::Of(game.scene());
    engine::DrawList list;
    rs.BuildFrame(list, rs.CurrentView());
    return list.triangleCount();
}

// The map with the most triangles in its frame; WORLD_BENCH_MAP=<n> measures map n instead (to
// compare builds on one map when a change moves which map is the busiest).
int BusiestMap() {
    static int busiest = [] {
        if (const char* chosen = std::getenv("WORLD_BENCH_MAP")) return std::atoi(chosen);
        int best = 0;
        size_t most = 0;
        for (int map = 0; map < bench::ShippedGame::ShippedMapCount(); ++map) {
            std::string error;
            auto game = Driving(map, &error);
            if (!game) continue;
            if (size_t n = FrameTriangles(*game); n > most) {
                most = n;
                best = map;
            }
        }
        return best;
    }();
    return busiest;
}

// The renderer and the rasteriser threads it ran with: Mesa's software rasteriser uses one
// thread per core unless LP_NUM_THREADS says otherwise (the tests hold it to two), and its
// figures scale with them.
// The busiest map being driven, or none (the benchmark then says why it was skipped).
std::unique_ptr<bench::ShippedGame> BusiestGame(benchmark::State& state, bool bare = false) {
    std::string error;
    auto game = Driving(BusiestMap(), &error, bare);
    if (!game) state.SkipWithError(error.c_str());
    return game;
}

std::string DeviceLabel(const engine::RenderDevice& device) {
    const char* threads = std::getenv("LP_NUM_THREADS");
    return device.rendererName() + " LP_NUM_THREADS=" + (threads ? threads : "unset (one per core)");
}

// CPU time of the whole process (this thread and the rasteriser's) in milliseconds: the work a
// frame costs, which other load on the machine stretches far less than the wall time.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Whole frames (simulation, every system, drawing and the wait for the target); `bare` takes the
// map's theme off, for the cost of the flat look it replaces.
void BM_BusiestLevelFullFrame(benchmark::State& state, bool bare) {
    auto game = BusiestGame(state, bare);
    if (!game) return;
    auto& rs = engine::RenderSystem::Of(game->scene());
    game::Game* g = game::Game::instance.get();
    std::vector<double> frames, ours, waits, work, triangles, calls;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        double c0 = ProcessCpuMs();
        game->Frames(1, 1.0f / 60.0f);
        auto t1 = std::chrono::steady_clock::now();
        rs.device()->Finish();
        auto t2 = std::chrono::steady_clock::now();
        double c1 = ProcessCpuMs();
        // Only frames of play count: a level finished early shows another screen.
        if (g && g->state() != game::Game::States::Playing) continue;
        frames.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
        ours.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        waits.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        work.push_back(c1 - c0);
        triangles.push_back(static_cast<double>(rs.lastFrame().triangleCount()));
        calls.push_back(static_cast<double>(rs.device()->lastStats().drawCalls));
    }
    state.counters["map"] = BusiestMap();
    state.counters["frame_ms"] = Median(frames);
    // The frame on this thread (simulation, triangle lists, handing them to GL, which a software
    // rasteriser also sets up and bins here), then the wait for its threads to fill the target.
    state.counters["cpu_side_ms"] = Median(ours);
    state.counters["raster_wait_ms"] = Median(waits);
    state.counters["all_threads_cpu_ms"] = Median(work);
    state.counters["played_frames"] = static_cast<double>(frames.size());
    state.counters["triangles"] = Median(triangles);
    state.counters["draw_calls"] = Median(calls);
    state.SetLabel(DeviceLabel(*rs.device()));
}

// The dressed level and the bare one framed in turn in one process: `dressed_vs_bare` is the
// median ratio of their frames, which what the machine does to both cancels out of.
void BM_BusiestLevelDressedVsBare(benchmark::State& state) {
    int map = BusiestMap();
    std::string error;
    auto dressed = Driving(map, &error);
    auto bare = dressed ? Driving(map, &error, true) : nullptr;
    if (!dressed || !bare) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto frame = [](bench::ShippedGame& game) {
        game.Frames(1, 1.0f / 60.0f);
        engine::RenderSystem::Of(game.scene()).device()->Finish();
    };
    bench::PairedTiming timing;
    timing.Run(
        state, [&] { frame(*dressed); }, [&] { frame(*bare); });
    timing.Report(state, "dressed_vs_bare", "dressed_us");
}

enum class Layer { Clear, Sky, Hills, Ground, Decor, Elements, Vehicles, Ui };

// Copies the items of `from` that `keep` accepts into `to`.
template <class Keep> void CopyItems(const engine::DrawList& from, engine::DrawList& to, Keep keep) {
    for (const auto& item : from.items()) {
        if (!keep(item)) continue;
        to.Begin(item.texture, item.key, item.blend);
        for (uint32_t k = 0; k < item.vertexCount; ++k) to.AddVertex(from.vertices()[item.firstVertex + k]);
        for (uint32_t k = 0; k + 2 < item.indexCount; k += 3)
            to.AddTriangle(from.indices()[item.firstIndex + k], from.indices()[item.firstIndex + k + 1],
                           from.indices()[item.firstIndex + k + 2]);
    }
}

bool IsGround(engine::Renderer* r) {
    return dynamic_cast<engine::GroundRenderer*>(r) || dynamic_cast<engine::WaterRenderer*>(r) ||
        dynamic_cast<engine::HazardRenderer*>(r);
}

// The triangles of one layer of the current frame, built as the frame builds them.
void BuildLayer(bench::ShippedGame& game, Layer layer, engine::SceneObject* player, engine::DrawList& out) {
    auto& rs = engine::RenderSystem::Of(game.scene());
    // With what the ground hides of the backdrop, as the frame is collected.
    engine::RenderView view = rs.FrameView(rs.CurrentView());
    out.Clear();
    if (layer == Layer::Clear) return;
    if (layer == Layer::Ui) {
        thread_local engine::DrawList full;
        rs.BuildFrame(full, view);
        CopyItems(full, out, [](const engine::DrawItem& i) { return i.key.band != engine::DrawBand::World; });
        return;
    }
    thread_local engine::DrawList scratch;
    for (const auto& root : game.scene().roots())
        for (auto* r : root->GetComponentsInChildren<engine::Renderer>()) {
            if (!r->isActiveAndEnabled()) continue;
            if (auto* backdrop = dynamic_cast<engine::WorldBackdrop*>(r)) {
                if (layer != Layer::Sky && layer != Layer::Hills) continue;
                scratch.Clear();
                backdrop->Collect(scratch, view);
                int hills = backdrop->sortingOrder + 2;
                CopyItems(scratch, out,
                          [&](const engine::DrawItem& i) { return (i.key.order >= hills) == (layer == Layer::Hills); });
                continue;
            }
            bool isDecor = dynamic_cast<engine::DecorLayer*>(r) != nullptr;
            bool isVehicle = player && r->gameObject()->IsDescendantOf(player);
            Layer of = isDecor ? Layer::Decor
                : IsGround(r)  ? Layer::Ground
                : isVehicle    ? Layer::Vehicles
                               : Layer::Elements;
            if (of == layer) r->Collect(out, view);
        }
    out.Sort();
}

double ScreensFilled(const engine::DrawList& list) { return bench::ScreensFilled(list, kWidth, kHeight); }

engine::SceneObject* PlayerOf(bench::ShippedGame& game) {
    for (const auto& root : game.scene().roots())
        if (engine::SceneObject* player = root->Find("Player")) return player;
    return nullptr;
}

// Times `build` (which fills `list`) and the device's drawing of `list` to the end, each iteration,
// and publishes the medians under `timeCounter` and "all_threads_cpu_ms", with the list's counts.
template <class Build> void TimeDraws(benchmark::State& state, engine::RenderSystem& rs, const engine::DrawList& list,
                                      const char* timeCounter, Build build) {
    std::vector<double> times, work;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        double c0 = ProcessCpuMs();
        build();
        rs.device()->Draw(list, engine::Color{0, 0, 0, 1});
        rs.device()->Finish();
        rs.device()->Present();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        work.push_back(ProcessCpuMs() - c0);
    }
    state.counters[timeCounter] = Median(times);
    state.counters["all_threads_cpu_ms"] = Median(work);
    state.counters["triangles"] = static_cast<double>(list.triangleCount());
    state.counters["screens_filled"] = ScreensFilled(list);
    state.SetLabel(DeviceLabel(*rs.device()));
}

void BM_BusiestLevelLayer(benchmark::State& state, Layer layer) {
    auto game = BusiestGame(state);
    if (!game) return;
    engine::SceneObject* player = PlayerOf(*game);
    engine::DrawList list;
    TimeDraws(state, engine::RenderSystem::Of(game->scene()), list, "layer_ms",
              [&] { BuildLayer(*game, layer, player, list); });
}

// The whole frame built from the layers, and the same frame with one layer left out: their
// difference is what the layer costs within the frame (the pixels it fills, less what the
// rasteriser no longer shades under it), where `layer_ms` is its cost on an empty target.
void BM_BusiestLevelWithout(benchmark::State& state, int without) {
    auto game = BusiestGame(state);
    if (!game) return;
    engine::SceneObject* player = PlayerOf(*game);
    engine::DrawList layer, frame;
    TimeDraws(state, engine::RenderSystem::Of(game->scene()), frame, "frame_ms", [&] {
        frame.Clear();
        for (int l = static_cast<int>(Layer::Sky); l <= static_cast<int>(Layer::Ui); ++l) {
            if (l == without) continue;
            BuildLayer(*game, static_cast<Layer>(l), player, layer);
            CopyItems(layer, frame, [](const engine::DrawItem&) { return true; });
        }
        // The backdrop (sky and hills) paints every pixel: the frame then needs no clear.
        if (without != static_cast<int>(Layer::Sky) && without != static_cast<int>(Layer::Hills))
            frame.MarkCoversTarget();
        frame.Sort();
    });
}

const bool kRegistered = [] {
    const std::pair<const char*, Layer> layers[] = {{"clear", Layer::Clear},       {"sky", Layer::Sky},
                                                    {"hills", Layer::Hills},       {"ground", Layer::Ground},
                                                    {"decor", Layer::Decor},       {"elements", Layer::Elements},
                                                    {"vehicles", Layer::Vehicles}, {"ui", Layer::Ui}};
    for (const auto& [name, layer] : layers)
        benchmark::RegisterBenchmark((std::string("BM_BusiestLevelLayer/") + name).c_str(), BM_BusiestLevelLayer, layer)
            ->Iterations(200)
            ->Unit(benchmark::kMillisecond);
    // "none": every layer (the frame the others are compared with).
    for (const auto& [name, layer] : layers)
        benchmark::RegisterBenchmark(
            (std::string("BM_BusiestLevelWithout/") + (layer == Layer::Clear ? "none" : name)).c_str(),
            BM_BusiestLevelWithout, static_cast<int>(layer))
            ->Iterations(200)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

BENCHMARK_CAPTURE(BM_BusiestLevelFullFrame, dressed, false)->Iterations(240)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BusiestLevelFullFrame, bare, true)->Iterations(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusiestLevelDressedVsBare)->Iterations(240)->Unit(benchmark::kMillisecond);
