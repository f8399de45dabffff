// slopeshift: starts the services hub and the game scene, then runs the frame loop: in a window
// at the display's rate, or headless with a fixed frame time and a seeded generator so that a run
// repeats exactly. Until the game scene exists it shows the renderer's showcase scene.
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "app/replay/ghost.h"
#include "app/replay/replay.h"
#include "app/replay/run_recorder.h"
#include "app/scenario/scenario_session.h"
#include "base/zv_bootstrapper.h"
#include "engine/audio/audio_device.h"
#include "engine/common/log.h"
#include "engine/platform/app_info.h"
#include "engine/platform/build_info.h"
#include "engine/platform/screen.h"
#include "engine/render/game_window.h"
#include "engine/render/render_system.h"
#include "engine/resources/json_prefetch.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/save_store.h"
#include "engine/storage/save_store_flusher.h"
#include "services/request_manager.h"
#include "services/zv_config.h"

namespace {

struct WindowSize {
    int width = 540;
    int height = 1168;
};

// Exit codes: what a run ended with, for scripts and CI.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // an expectation failed, a wait timed out, a screenshot was not saved
constexpr int kExitUsage = 2;  // bad arguments or invalid input (scenario, scene), or no way to run

// Checks of option values, with a message naming what is wanted (CLI11's own range check
// prints the type's whole range, 310 digits for a float).
CLI::Validator WholeNumber(long long lo, long long hi) {
    return CLI::Validator(
        [lo, hi](std::string& text) -> std::string {
            char* end = nullptr;
            errno = 0;
            long long v = std::strtoll(text.c_str(), &end, 10);
            if (text.empty() || *end || errno == ERANGE || v < lo || v > hi)
                return "wants a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got \"" +
                    text + "\"";
            return {};
        },
        "", "WholeNumber");
}

CLI::Validator SecondsAbove0() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            char* end = nullptr;
            float v = std::strtof(text.c_str(), &end);
            if (text.empty() || *end || !std::isfinite(v) || v <= 0 || v > 1.0f)
                return "wants seconds above 0 and at most 1, got \"" + text + "\"";
            return {};
        },
        "", "SecondsAbove0");
}

CLI::Validator PngFile() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (text.size() > 4 && text.compare(text.size() - 4, 4, ".png") == 0) return {};
            return "writes PNG images: give a file name ending in .png, got \"" + text + "\"";
        },
        "", "PngFile");
}

// "WxH", both between 64 and 8192.
std::optional<WindowSize> ParseWindowSize(const std::string& text) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return std::nullopt;
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return std::nullopt;
    return WindowSize{w, h};
}

bool LoadGameScene(engine::Scene& scene, std::string path) {
    if (path == "Scenes/Game" && !engine::Resources::Exists(path)) {
        engine::Log::Warning("no game scene yet (Scenes/Game): showing the renderer showcase (Scenes/Showcase)");
        path = "Scenes/Showcase";
    }
    auto prefab = engine::Resources::LoadPrefab(path);
    if (!prefab) return false;
    scene.Instantiate(*prefab->root);
    return true;
}

// The picture is read back at once; its PNG is written on a worker thread while the run winds
// down, and waited for before the program reports and exits.
struct Screenshot {
    std::string file;
    std::optional<engine::RenderSystem::PendingScreenshot> pending;

    void Take(engine::Scene& scene) { pending = engine::RenderSystem::Of(scene).SaveScreenshotInBackground(file); }
    bool Finish() {
        if (!pending) return true;
        std::string error;
        bool ok = pending->Wait(&error);
        pending.reset();
        if (!ok) {
            std::fprintf(stderr, "slopeshift: screenshot not saved: %s\n", error.c_str());
            return false;
        }
        std::printf("screenshot saved to %s\n", file.c_str());
        return true;
    }
};

// A file of our own in the temporary folder, removed when it goes.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!_path.empty()) std::remove(_path.c_str());
    }
    // `pattern` ends in XXXXXX followed by `.json`.
    bool Make(const std::string& pattern) {
        std::error_code ec;
        std::string text = (std::filesystem::temp_directory_path(ec) / pattern).string();
        if (ec) return false;
        int fd = mkstemps(text.data(), 5);
        if (fd < 0) return false;
        close(fd);
        _path = text;
        return true;
    }
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

// Writes the scenario that plays a recorded run again. 0 when written, 1 when it cannot be, 2 for
// a replay file that cannot be read.
int ExportReplay(const std::string& replayFile, const std::string& scenarioFile) {
    std::string error;
    auto run = replay::Load(replayFile, error);
    if (!run) {
        std::fprintf(stderr, "slopeshift: %s\n", error.c_str());
        return 2;
    }
    if (std::string mismatch = replay::PhysicsMismatch(*run); !mismatch.empty())
        std::fprintf(stderr, "slopeshift: warning: %s: %s\n", replayFile.c_str(), mismatch.c_str());
    std::ofstream out(scenarioFile, std::ios::out | std::ios::trunc);
    out << replay::ToScenario(*run).dump(1) << '\n';
    if (!out.flush()) {
        std::fprintf(stderr, "slopeshift: %s: cannot be written\n", scenarioFile.c_str());
        return 1;
    }
    std::printf("scenario written to %s\n", scenarioFile.c_str());
    return 0;
}

// Each frame's wall-clock duration in microseconds, one per line, for soak measurements.
class FrameTimes {
public:
    bool Open(const std::string& file) {
        if (file.empty()) return true;
        _out = std::fopen(file.c_str(), "w");
        return _out != nullptr;
    }
    ~FrameTimes() {
        if (_out) std::fclose(_out);
    }
    void Frame(engine::Scene& scene, float dt) {
        if (!_out) {
            scene.Frame(dt);
            return;
        }
        auto start = std::chrono::steady_clock::now();
        scene.Frame(dt);
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        std::fprintf(_out, "%lld\n", static_cast<long long>(us.count()));
    }

private:
    std::FILE* _out = nullptr;
};

// The heap grows in large steps and is not handed back at each free: moving the heap's end
// takes the process's memory lock, which a worker touching new pages may hold, and a frame
// that loads a level would otherwise wait for it. Pages are used only when touched, so the
// resident memory stays what the game uses.
void GrowTheHeapInLargeSteps() {
#ifdef __GLIBC__
    mallopt(M_TOP_PAD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    GrowTheHeapInLargeSteps();
    CLI::App app{"Slopeshift, a side-view physics driving game"};
    bool headless = false;
    bool dev = false;
    bool overlay = false;
    bool testAds = false;
    int frames = 0;
    unsigned seed = 12345;
    float frameTime = 1.0f / 60.0f;
    std::string resources;
    std::string dataDir;
    std::string windowText;
    std::string screenshot;
    std::string scenePath = "Scenes/Game";
    std::string scenarioFile;
    std::string journalFile;
    std::string gamesApi;
    std::string outputDir;
    std::string frameTimesFile;
    const int headlessWidth = engine::Screen::width(), headlessHeight = engine::Screen::height();
    app.add_flag("--headless", headless, "Run without a window: fixed frame time, 600 frames unless --frames");
    app.add_flag("--dev", dev, "Development switches: test-build logging");
    app.add_flag("--debug-overlay", overlay, "Start with the debug overlay (colliders, joints) shown; F3 toggles it");
    app.add_flag("--test-ads", testAds, "Serve the test ad network's interstitial, rewarded and banner units");
    app.add_option("--frames", frames, "Frames to run before quitting (windowed: until closed)")
        ->check(WholeNumber(1, INT_MAX));
    app.add_option("--seed", seed, "Seed of the game's random generator")->check(WholeNumber(0, UINT_MAX));
    app.add_option("--frame-time", frameTime, "Seconds per frame of a headless run, at most 1 (default 1/60)")
        ->check(SecondsAbove0());
    app.add_option("--resources", resources, "Folder of the game's resources");
    app.add_option("--data-dir", dataDir,
                   "Folder of the player's saved data (a scenario without it plays on a fresh temporary one)");
    app.add_option("--window", windowText,
                   "Window (or headless picture) size, WxH (default: window 540x1168, headless " +
                       std::to_string(headlessWidth) + "x" + std::to_string(headlessHeight) + ")");
    app.add_option("--scene", scenePath,
                   "Template of the scene to run (default Scenes/Game; Scenes/Showcase shows the renderer)");
    app.add_option("--screenshot", screenshot, "Save the last frame as a PNG to this file (.png), then quit")
        ->check(PngFile());
    app.add_option("--scenario", scenarioFile,
                   "Play this scenario file, then quit (exit 1: an expectation failed or a wait timed out)");
    app.add_option("--journal", journalFile, "Write the run journal (JSON Lines) to this file");
    app.add_option("--games-api", gamesApi,
                   "Send every games-API request to this base address (the part before the version, "
                   "e.g. http://127.0.0.1:3000/v)");
    std::vector<std::string> exportReplay;
    app.add_option("--export-replay", exportReplay,
                   "REPLAY SCENARIO: write the scenario that plays the recorded run REPLAY again, then quit")
        ->expected(2);
    std::string replayFile;
    app.add_option("--replay", replayFile, "Play this recorded run back (in the window unless --headless), then quit");
    app.add_option("--output", outputDir,
                   "Folder the files a scenario names (screenshots) are written under; a name leaving it is refused"
                   " (default: a new temporary folder)");
    app.add_option("--frame-times", frameTimesFile,
                   "Write each frame's wall-clock duration in microseconds to this file, one per line");
    app.footer(
        "Exit codes: 0 success; 1 an expectation failed, a wait timed out or a screenshot was not saved;\n"
        "2 bad arguments, an invalid scenario or scene, or no display for a window (use --headless).");
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {  // --help
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // One line naming the argument; CLI11's own codes (105, 109, ...) mean nothing to a caller.
        std::fprintf(stderr, "slopeshift: %s (see --help)\n", e.what());
        return kExitUsage;
    }
    if (exportReplay.size() == 2) return ExportReplay(exportReplay[0], exportReplay[1]);
    if (!gamesApi.empty() && !zorvan::kitbag::RequestManager::SetBaseOverride(gamesApi)) {
        std::fprintf(stderr,
                     "slopeshift: --games-api wants an http or https address such as http://127.0.0.1:3000/v;"
                     " got \"%s\"\n",
                     gamesApi.c_str());
        return kExitUsage;
    }
    // A replay is played as the scenario it exports to, written to a temporary file for the run.
    TemporaryFile replayScenario;
    if (!replayFile.empty()) {
        if (!scenarioFile.empty()) {
            std::fprintf(stderr, "slopeshift: --replay and --scenario cannot be given together\n");
            return 2;
        }
        if (!replayScenario.Make("slopeshift-replay-XXXXXX.json")) {
            std::fprintf(stderr, "slopeshift: cannot make a temporary file for the replay\n");
            return 1;
        }
        if (int code = ExportReplay(replayFile, replayScenario.path()); code != 0) return code;
        scenarioFile = replayScenario.path();
    }

    // A file-size limit must make the save's writes fail (reported, the game goes on in memory)
    // rather than kill the game.
    std::signal(SIGXFSZ, SIG_IGN);

    std::string sessionError;
    auto session = scenario::ScenarioSession::Open(scenarioFile, journalFile, outputDir, sessionError);
    if (!session) {
        std::fprintf(stderr, "slopeshift: %s\n", sessionError.c_str());
        return kExitUsage;
    }
    if (const scenario::Scenario* sc = session->scenario()) {
        // The command line wins over the file.
        if (app.count("--seed") == 0) seed = sc->seed;
        if (app.count("--frame-time") == 0) frameTime = static_cast<float>(sc->frameTime);
    }

    WindowSize size;
    if (!windowText.empty()) {
        auto parsed = ParseWindowSize(windowText);
        if (!parsed) {
            std::fprintf(stderr, "slopeshift: --window wants WxH between 64 and 8192, e.g. 540x1168; got \"%s\"\n",
                         windowText.c_str());
            return kExitUsage;
        }
        size = *parsed;
    }
    if (frames == 0) frames = headless ? 600 : (screenshot.empty() ? 0 : 1);  // 0: until the window closes
    Screenshot shot{screenshot, std::nullopt};

    if (dev) {
        engine::SetDevelopmentSwitch(true);
        zorvan::kitbag::RequestManager::DEV_MODE = true;  // the local games-API peer
    }
    if (!resources.empty()) engine::Resources::SetRoot(resources);
    if (!dataDir.empty()) engine::DataDirectory::SetOverride(dataDir);
    if (!session->ChooseDataFolder(!dataDir.empty(), sessionError)) {
        std::fprintf(stderr, "slopeshift: %s\n", sessionError.c_str());
        return 1;
    }
    engine::AppInfo::SetRecordOpenedURLs(headless);
    engine::AudioDevice::SetHeadless(headless);  // a run with no window plays into the dummy driver

    std::unique_ptr<engine::GameWindow> window;
    if (!headless) {
        engine::DeviceOptions options;
        options.width = size.width;
        options.height = size.height;
        options.title = "Slopeshift";
        std::string error;
        window = engine::GameWindow::Open(options, error);
        if (!window) {
            std::fprintf(stderr,
                         "slopeshift: cannot open the game window (%s): run it with --headless (for example"
                         " --headless --frames 600 --screenshot shot.png) or under a virtual display (xvfb-run)\n",
                         error.c_str());
            return kExitUsage;
        }
    } else {
        engine::Screen::SetSize(windowText.empty() ? engine::Screen::width() : size.width,
                                windowText.empty() ? engine::Screen::height() : size.height);
    }
    // A headless run that will take a picture has its drawing device made on a worker thread from
    // here on (loading the GL driver, making its context and the driver's code for each draw
    // state is most of a first drawn frame) while the game loads and runs; the first capture
    // takes it. A run that draws nothing loads no driver at all.
    std::optional<engine::DevicePreparation> drawing;
    const bool takesPictures = !screenshot.empty() ||
        (session->scenario() &&
         std::any_of(session->scenario()->steps.begin(), session->scenario()->steps.end(),
                     [](const scenario::Step& step) { return step.kind == scenario::Step::Kind::Screenshot; }));
    if (headless && takesPictures) {
        engine::DeviceOptions options;
        options.width = engine::Screen::width();
        options.height = engine::Screen::height();
        drawing.emplace(options);
    }

    // Declared before the scene so that it outlives it: the last hooks still write to it.
    std::unique_ptr<engine::SaveStore> store = engine::SaveStore::OpenDefault();
    engine::SaveStore::SetCurrent(store.get());
    store->SetPacedBetweenFrames(headless);  // the headless loops wait for shown saves between frames
    if (!dataDir.empty() && !store->CanSave()) {
        // A folder asked for by name that cannot hold the save: a run would save nothing.
        std::fprintf(stderr, "slopeshift: --data-dir %s cannot be used: %s\n", dataDir.c_str(),
                     store->SaveProblem().c_str());
        return 2;
    }
    if (!session->Prepare(*store, sessionError)) {
        std::fprintf(stderr, "slopeshift: %s\n", sessionError.c_str());
        return kExitUsage;
    }
    FrameTimes frameTimes;
    if (!frameTimes.Open(frameTimesFile)) {
        std::fprintf(stderr, "slopeshift: --frame-times %s cannot be written\n", frameTimesFile.c_str());
        return 2;
    }
    if (testAds) {
        // Test units for a demo of the ads; a configuration that already names units keeps them.
        if (auto config = engine::Resources::Load<zorvan::kitbag::ZVConfig>("Config/ZVConfig")) {
            if (config->AndroidInterstitial.empty()) config->AndroidInterstitial = "test-interstitial";
            if (config->AndroidRewarded.empty()) config->AndroidRewarded = "test-rewarded";
            if (config->AndroidBanner.empty()) config->AndroidBanner = "test-banner";
        }
    }
    engine::Scene scene;
    scene.AddSystem(std::make_unique<engine::SaveStoreFlusher>(scene));
    if (window) engine::RenderSystem::Of(scene).SetDevice(window->device());
    if (overlay) engine::RenderSystem::Of(scene).debugDraw().enabled = true;
    scene.random.Seed(seed);
    scene.effectsRandom.Seed(seed);
    // Every run of a level is recorded into the data folder. Made before the services hub starts,
    // so that the first run starts from the saved values as they were before the hub touched them.
    replay::RunRecorder recorder(scene, engine::DataDirectory::Path() / "replays", seed);
    game::ZVBootstrapper::ExecuteZVManager(scene);
    if (!LoadGameScene(scene, scenePath)) {
        std::fprintf(stderr, "slopeshift: cannot load the scene \"%s\" (see the log above)\n", scenePath.c_str());
        scene.Quit();
        return kExitUsage;
    }

    session->Connect(scene);
    recorder.Connect();
    auto ghostRacer = std::make_unique<replay::GhostRacer>(scene, recorder.folder());
    replay::GhostRacer* ghost = ghostRacer.get();
    scene.AddSystem(std::move(ghostRacer));

    int ran = 0;
    bool ok = true;
    // The slowest frame of a headless run, wall clock, for soak runs and profiling.
    double worstFrame = 0;
    int worstFrameIndex = 0;
    auto timedFrame = [&](float dt) {
        auto start = std::chrono::steady_clock::now();
        frameTimes.Frame(scene, dt);
        double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (spent > worstFrame) {
            worstFrame = spent;
            worstFrameIndex = ran;
        }
    };
    // What a headless loop waits for between two frames: the disk, for what is shown, the
    // fetch of the next level started at a win (about a millisecond on a worker: done within a
    // frame or two at a display's pace, long before a player can tap Next; a headless run can
    // take a hundred frames in that time, and the frame of Next would then load the level itself),
    // and the read of the best run a ghost races (so that it appears on the same frame each run).
    auto betweenFrames = [&] {
        store->WaitForShown();
        engine::JsonPrefetch::Get().WaitIdle();
        ghost->WaitForRead();
    };
    if (session->scripted() && headless) {
        // The scenario decides when the run ends; its waits count the run clock, which goes on
        // while the scenario holds the game paused (no frames run then).
        const double step = app.count("--frame-time") ? frameTime : session->scenario()->frameTime;
        double clock = 0;
        // A headless run is paced by this loop, not by a display: between frames it lets the
        // save of what the game shows reach the disk, so the run repeats exactly (the frame
        // itself never waits for the disk), and the background work that a frame of a display
        // would never see unfinished.
        auto nextFrame = [&] {
            betweenFrames();
            return session->BeforeFrame(scene, clock);
        };
        while (nextFrame()) {
            // A replay of a run played in the window sets each frame's time as it was.
            const double dt = session->frameTime(step);
            if (!session->paused()) {
                timedFrame(static_cast<float>(dt));
                ++ran;
            }
            clock += dt;
        }
        if (!screenshot.empty()) shot.Take(scene);
        int code = session->Finish(scene);
        std::printf("scenario %s: %s after %d frames (slowest frame %.2f ms, frame %d)\n", scenarioFile.c_str(),
                    code == 0 ? "passed" : "failed", ran, worstFrame * 1000, worstFrameIndex);
        recorder.Close();
        scene.Quit();
        ok = shot.Finish() && ok;
        return code == 0 && ok ? kExitOk : kExitFailed;
    }
    if (headless) {
        for (; ran < frames; ++ran) {
            betweenFrames();  // as above: between frames, never inside one
            session->BeforeFrame(scene, scene.time.unscaledTime);
            timedFrame(frameTime);
        }
        if (!screenshot.empty()) shot.Take(scene);
    } else {
        // Vsync paces the loop at the display's rate; the sleep covers renderers without it.
        const double framePeriod = 1.0 / std::max(window->device()->refreshRate(), 1);
        double last = engine::GameWindow::Now();
        while (frames == 0 || ran < frames) {
            if (!window->Pump(scene)) break;
            double now = engine::GameWindow::Now();
            if (window->paused()) {
                engine::GameWindow::Sleep(0.05);  // nothing runs while the game is in the background
                last = engine::GameWindow::Now();
                continue;
            }
            // A stall (a drag of the window, a breakpoint) must not become one enormous step.
            // A replay runs every frame at its recorded frame time, paced by the display.
            float dt = replayFile.empty() ? static_cast<float>(std::min(now - last, 0.1))
                                          : static_cast<float>(session->frameTime(frameTime));
            last = now;
            if (!session->BeforeFrame(scene, scene.time.unscaledTime + dt)) break;
            frameTimes.Frame(scene, dt);
            ++ran;
            if (!screenshot.empty() && ran == frames) shot.Take(scene);
            double spent = engine::GameWindow::Now() - now;
            if (spent < framePeriod * 0.5) engine::GameWindow::Sleep(framePeriod - spent - 0.002);
        }
    }
    std::printf("ran %d frames (%.2f s of game time), %zu live components\n", ran, scene.time.time,
                scene.liveComponentCount());
    if (headless) std::printf("slowest frame %.2f ms (frame %d)\n", worstFrame * 1000, worstFrameIndex);
    int code = session->Finish(scene);
    recorder.Close();
    scene.Quit();
    ok = shot.Finish() && ok;
    return ok && code == 0 ? kExitOk : kExitFailed;
}
