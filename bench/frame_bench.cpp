// Whole headless frames of the shipped game against the raw Box2D step of the same world.
// `frame_vs_raw_step`: each shipped map being played, one frame of one fixed step, timed in turn
// with one step of a raw copy of that map's physics world (copied once the scene is in the state
// measured); the median per-frame ratio. Only frames that made the one step the copy made count:
// a map driven to its end (won or lost: its world stands still under the end screen) is loaded
// again and copied again before the next frame. "driving": gas held from the start, the copy made
// after half a second of driving (its motors keep the speed they had). "resting": the car left at its
// start until everything sleeps, when the raw step is almost free and the frame's own fixed cost
// shows. `outside_physics_us`: the idle home screen's frames that run no physics step (frames of
// 1/120 s against the 1/50 s step), the frame's fixed cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "box2d_reference_world.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "flow/game.h"
#include "paired_timing.h"
#include "shipped_game.h"

namespace {

constexpr int kFrames = 1500;

constexpr int kDrivingFrames = 1000;

// One shipped map in play and the raw copy of its world. A map driven to its end (won or lost)
// stops its physics under the end screen, so it is started again, and copied again, before the
// next measured frame: every frame measured makes the step its raw copy makes.
class MapInPlay {
public:
    MapInPlay(int map, bool driving) : _map(map), _driving(driving) {}

    // Loads the game on the map, taps play and brings it to the state measured.
    bool Start() {
        _game.reset();
        _game.emplace(_map);
        if (!_game->ok() || !_game->Play()) return false;
        if (_driving) {
            engine::Input::Of(scene()).SetAxisOverride("Horizontal", 1);
            _game->Frames(25);
        } else {
            _game->Frames(200);  // the car settles at its start
        }
        _raw = bench::Box2DReferenceWorld::CopyOf(physics().world());
        ++_starts;
        return playing();
    }
    bool playing() const {
        return game::Game::instance && game::Game::instance->state() == game::Game::States::Playing;
    }
    engine::Scene& scene() { return _game->scene(); }
    engine::PhysicsWorld& physics() { return engine::PhysicsWorld::Of(scene()); }
    bench::Box2DReferenceWorld& raw() { return *_raw; }
    int starts() const { return _starts; }

private:
    int _map;
    bool _driving;
    std::optional<bench::ShippedGame> _game;
    std::unique_ptr<bench::Box2DReferenceWorld> _raw;
    int _starts = 0;
};

void BM_FrameVsRawStep(benchmark::State& state, int map, bool driving) {
    MapInPlay run(map, driving);
    if (!run.Start()) {
        state.SkipWithError("the game does not start playing");
        return;
    }
    float dt = run.scene().time.fixedDeltaTime;
    int64_t idle = 0, steps = 0, stepsBefore = 0, idleBefore = 0;
    bool failed = false;
    bench::PairedTiming timing;
    timing.Run(
        state,
        [&] {
            if (!run.playing() && !failed && !run.Start()) failed = true;
            stepsBefore = run.physics().stepCount();
            idleBefore = run.physics().idleSteps();
        },
        [&] { run.scene().Frame(dt); }, [&] { run.raw().Step(dt); },
        [&] {
            bool kept = run.physics().stepCount() == stepsBefore + 1 && run.playing();
            if (kept) {
                ++steps;
                idle += run.physics().idleSteps() - idleBefore;
            }
            return kept;
        });
    if (failed) {
        state.SkipWithError("the game does not start playing again");
        return;
    }
    timing.Report(state, "frame_vs_raw_step", "frame_us");
    state.counters["bodies"] = run.raw().bodyCount();
    state.counters["awake_at_end"] = run.raw().awakeBodyCount();
    // Asleep alike in both worlds, or the two do different work (game code keeps some bodies
    // moving that the raw copy lets fall asleep).
    int layerAwake = 0;
    for (b2Body* b = run.physics().world().GetBodyList(); b; b = b->GetNext())
        if (b->GetType() != b2_staticBody && b->IsAwake()) ++layerAwake;
    state.counters["layer_awake_at_end"] = layerAwake;
    // Steps of the frames measured that the layer did not hand to Box2D: nothing awake, nothing
    // changed.
    state.counters["idle_steps"] = static_cast<double>(idle);
    // Times the map was loaded and brought to the state measured (more than once: driven to its end).
    state.counters["starts"] = run.starts();
}

void BM_IdleHomeFrame(benchmark::State& state) {
    bench::ShippedGame game(0);
    if (!game.ok()) {
        state.SkipWithError("the game scene does not load");
        return;
    }
    engine::Scene& scene = game.scene();
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(scene);
    game.Frames(200);
    std::vector<double> stepless, all;
    stepless.reserve(kFrames);
    all.reserve(kFrames);
    for (auto _ : state) {
        int64_t steps = physics.stepCount();
        auto t0 = std::chrono::steady_clock::now();
        scene.Frame(1.0f / 120.0f);
        double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        all.push_back(us);
        if (physics.stepCount() == steps) stepless.push_back(us);
    }
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    state.counters["outside_physics_us"] = median(stepless);
    state.counters["frame_us"] = median(all);
}

// Resident memory of this process in MiB, from /proc/self/statm.
double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

// Level swaps as the game makes them (Game::Reset: the old map goes at the end of the frame, a
// fresh clone of the level's map comes in, the player is placed again), one swap and one frame
// per iteration over 10,000 levels: `swap_ms` is the median swap with its frame, `rss_mib` the
// resident memory at the end and `rss_growth_mib` its growth from the 100th level on.
void BM_LevelSwapSoak(benchmark::State& state) {
    bench::ShippedGame game(1);
    game::Game* g = game::Game::instance.get();
    if (!game.ok() || !g) {
        state.SkipWithError("the game scene does not load");
        return;
    }
    std::vector<double> swaps;
    swaps.reserve(static_cast<size_t>(state.max_iterations));
    double rssAt100 = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        g->Reset();
        game.scene().Frame(0.02f);
        swaps.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (swaps.size() == 100) rssAt100 = ResidentMiB();
    }
    std::nth_element(swaps.begin(), swaps.begin() + static_cast<std::ptrdiff_t>(swaps.size() / 2), swaps.end());
    state.counters["swap_ms"] = swaps[swaps.size() / 2];
    state.counters["rss_mib"] = ResidentMiB();
    state.counters["rss_growth_mib"] = ResidentMiB() - rssAt100;
}

const bool kRegistered = [] {
    for (int map = 0; map < bench::ShippedGame::ShippedMapCount(); ++map)
        for (bool driving : {true, false})
            benchmark::RegisterBenchmark(
                ("BM_FrameVsRawStep/Map" + std::to_string(map) + (driving ? "/driving" : "/resting")).c_str(),
                BM_FrameVsRawStep, map, driving)
                ->Iterations(driving ? kDrivingFrames : kFrames)
                ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace

BENCHMARK(BM_IdleHomeFrame)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelSwapSoak)->Iterations(10000)->Unit(benchmark::kMillisecond);
