// Start-up of the shipped game, cold: each start below is measured by a fresh process (this
// program run again), so every figure is a cold start whatever ran before it in this program.
// `cold_start_ms`: from nothing to the first headless home frame (services hub, game scene, first
// frame) of a run that draws nothing (no device, no driver loaded).
// `first_rendered_frame_ms`: from nothing to the home frame drawn by an offscreen device (fonts
// found, text drawn, pixels read back; no PNG written) in a headless run that takes a picture: as
// the game does then, the device is prepared on a worker thread from the start while the game
// loads and builds its frame. `home_frame_ms` is when that run's first home frame was done (the
// driver loads meanwhile, under the dynamic loader's lock, which holds some of the loading up),
// `device_ready_ms` when its device was ready.
// The driver keeps the code it builds for each draw state in its shader cache on disk (Mesa's,
// under $XDG_CACHE_HOME or ~/.cache unless MESA_SHADER_CACHE_DIR says otherwise): the first run on
// a machine builds it, later runs read it. MESA_SHADER_CACHE_DISABLE=true times a start without.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/platform/screen.h"
#include "engine/render/render_system.h"
#include "shipped_game.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// What a child measured: up to three figures, or why it could not.
struct Measured {
    std::array<double, 3> values{};
    char error[200] = {};
};

// Names the start a child process of this program measures, and the pipe it writes to.
constexpr const char* kChildVariable = "SLOPESHIFT_STARTUP_BENCH_CHILD";

// Runs this program again as a fresh process that measures start `name` and hands back what it
// measured (a process forked from this one would inherit its pages, and copy each it writes).
bool RunCold(benchmark::State& state, const char* name, Measured& result) {
    int fds[2];
    if (pipe(fds) != 0) {
        state.SkipWithError("no pipe to a child process");
        return false;
    }
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        state.SkipWithError("cannot start a child process");
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        std::string value = std::string(name) + ":" + std::to_string(fds[1]);
        setenv(kChildVariable, value.c_str(), 1);
        execl("/proc/self/exe", "startup_bench", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    ssize_t got = 0;
    char* into = reinterpret_cast<char*>(&result);
    while (got < static_cast<ssize_t>(sizeof result)) {
        ssize_t n = read(fds[0], into + got, sizeof result - static_cast<size_t>(got));
        if (n <= 0) break;
        got += n;
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != static_cast<ssize_t>(sizeof result) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        state.SkipWithError("the child process measuring the start failed");
        return false;
    }
    if (result.error[0]) {
        state.SkipWithError(result.error);
        return false;
    }
    return true;
}

void Fail(Measured& m, const std::string& why) { why.copy(m.error, sizeof m.error - 1); }

// A headless run that draws nothing: no device, no driver loaded.
void ColdStartHeadless(Measured& out) {
    auto t0 = Clock::now();
    engine::Screen::SetSize(270, 584);
    std::optional<bench::ShippedGame> game(std::in_place, 0);
    auto t1 = Clock::now();
    if (!game->ok()) Fail(out, "the game scene did not load");
    out.values[0] = MsBetween(t0, t1);
    game.reset();
}

// A headless run that takes a picture: as the game does then, the device is prepared from the
// start, while the game loads and builds its first frame.
void ColdStartToFirstRenderedFrame(Measured& out) {
    auto t0 = Clock::now();
    engine::Screen::SetSize(270, 584);
    engine::DeviceOptions options;
    options.width = engine::Screen::width();
    options.height = engine::Screen::height();
    std::optional<engine::DevicePreparation> preparation(std::in_place, options);
    std::optional<bench::ShippedGame> game(std::in_place, 0);
    auto t1 = Clock::now();
    std::string error;
    auto pixels = game->ok() ? engine::RenderSystem::Of(game->scene()).CaptureFrame(&error) : nullptr;
    auto t2 = Clock::now();
    if (!pixels) Fail(out, "no frame drawn: " + (game->ok() ? error : "the game scene did not load"));
    out.values = {MsBetween(t0, t1), MsBetween(t0, t2), MsBetween(t0, preparation->readyAt())};
    game.reset();
    preparation.reset();
}

void BM_ColdStartAndFirstRenderedFrame(benchmark::State& state) {
    for (auto _ : state) {
        Measured headless, drawn;
        if (!RunCold(state, "headless", headless) || !RunCold(state, "drawn", drawn)) break;
        state.counters["cold_start_ms"] = headless.values[0];
        state.counters["home_frame_ms"] = drawn.values[0];
        state.counters["first_rendered_frame_ms"] = drawn.values[1];
        state.counters["device_ready_ms"] = drawn.values[2];
    }
}

// In a child process: measures the start named in the environment and writes it to the pipe.
int RunChild(const char* value) {
    std::string what(value);
    size_t colon = what.find(':');
    if (colon == std::string::npos) return 2;
    const int fd = std::atoi(what.c_str() + colon + 1);
    what.resize(colon);
    Measured m;
    if (what == "headless") ColdStartHeadless(m);
    else if (what == "drawn") ColdStartToFirstRenderedFrame(m);
    else return 2;
    return write(fd, &m, sizeof m) == static_cast<ssize_t>(sizeof m) ? 0 : 1;
}

}  // namespace

BENCHMARK(BM_ColdStartAndFirstRenderedFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (const char* child = std::getenv(kChildVariable)) return RunChild(child);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
