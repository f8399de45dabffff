/*
 * Collects a run in memory while frames pass, then hands it to a worker thread that turns it into
 * files. State changes received through Connect drive the recording: entering Home begins a run,
 * and a win, a loss or another entry to Home finishes it. In between, the input listener adds each
 * frame to the current run. A finished run is moved to the writer, whose result comes back through
 * a list guarded by a mutex and is taken in by a later frame or by WaitForWrites. Without Connect
 * no run begins.
 */
#include "app/replay/run_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "engine/common/log.h"
#include "engine/physics/physics_fingerprint.h"
#include "engine/platform/screen.h"
#include "engine/scene/scene.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/save_store.h"
#include "flow/data_manager.h"
#include "flow/game.h"
#include "flow/map.h"
#include "screens/menu_win.h"
#include "vehicles/a_vehicle_controller.h"
#include "vehicles/player.h"
#include "vehicles/vehicle_selector.h"
#include "vehicles/vehicle_so.h"

namespace replay {
namespace {

using States = game::Game::States;

// "Map3(Clone)" gives "Map3". A name that is nothing but the suffix stays whole, because the size
// must be strictly greater.
std::string MapName(const game::Game& g) {
    game::Map* map = g.map();
    if (!map) return {};
    std::string name = map->gameObject()->name;
    const std::string clone = "(Clone)";
    if (name.size() > clone.size() && name.compare(name.size() - clone.size(), clone.size(), clone) == 0)
        name.erase(name.size() - clone.size());
    return name;
}

engine::SceneObject* ShownObject() {
    game::Player* player = game::ZVBehaviour::PLAYER.get();
    game::VehicleSelector* selector = player ? player->vehicleSelector() : nullptr;
    game::AVehicleController* vehicle = selector ? selector->activeVehicle() : nullptr;
    return vehicle ? vehicle->gameObject() : nullptr;
}

std::string ShownVehicle() {
    game::Player* player = game::ZVBehaviour::PLAYER.get();
    game::VehicleSelector* selector = player ? player->vehicleSelector() : nullptr;
    if (!selector) return {};
    const int index = selector->activeCarIndex();
    const auto& sos = selector->vehicleSOs();
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    if (index < 0 || static_cast<size_t>(index) >= sos.size() || !sos[static_cast<size_t>(index)]) return {};
    return sos[static_cast<size_t>(index)]->name;
}

// Authored names, kept to letters, digits, '-' and '_' in file names.
std::string FileSafe(const std::string& text) {
    std::string out;
    // The cast is needed because isalnum is undefined for negative char values. "Red Car" becomes
    // "Red_Car".
    for (char c : text) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    return out.empty() ? "none" : out;
}

nlohmann::json StoreValues() {
    nlohmann::json values = nlohmann::json::object();
    // Not a structured binding: clang 14 (the fuzz build) cannot capture one in a lambda.
    for (auto& entry : engine::SaveStore::Current().Entries())
        std::visit([&](auto& x) { values[entry.first] = x; }, entry.second);
    return values;
}

}  // namespace

RunRecorder::RunRecorder(engine::Scene& scene, std::filesystem::path folder, unsigned seed)
    : _scene(scene), _seed(seed), _folderForWriter(std::move(folder)) {
    engine::PhysicsFingerprint();  // worked out now, outside any frame of the game
    _sessionStore = StoreValues();
    engine::Input::Of(scene).SetFrameListener([this](const std::vector<engine::Input::Pending>& changes,
                                                     const engine::Input::Overrides& axes) { OnFrame(changes, axes); });
}

// Close comes first, while the listeners and the game can still supply the run's last details. The
// listeners capture `this`, so they must be gone before the members are.
RunRecorder::~RunRecorder() {
    Close();
    engine::Input::Of(_scene).SetFrameListener({});
    if (game::Game* g = _game.get()) g->onStateChange.RemoveListener(_stateListener);
    if (game::Player* p = _player.get()) p->onPlayerRespawned.RemoveListener(_lifeListener);
}

void RunRecorder::Close() {
    if (_run) Finish("Quit");  // the game quit during a run: what was played is kept
    WaitForWrites();
}

void RunRecorder::WaitForWrites() {
    // Results are pushed by the writer's own tasks, so taking them in before it is idle could miss
    // the last ones.
    _writer.WaitIdle();
    TakeWritten();
}

void RunRecorder::TakeWritten() {
    std::vector<Written> written;
    {
        // The swap keeps the lock short: logging and the menu call happen after it is released and
        // do not hold up the writer.
        std::lock_guard lock(_writtenMutex);
        written.swap(_written);
    }
    for (Written& w : written) {
        _lastStored = std::move(w.stored);
        if (!_lastStored.error.empty()) engine::Log::Warning("replays: " + _lastStored.error);
        if (!w.win || !_lastStored.best) continue;
        game::Game* g = _game.get();
        if (game::MenuWin* menu = g ? g->menuWin.get() : nullptr) menu->ShowNewBest(true);
        engine::Log::Info("replays: new best run of level " + std::to_string(w.level) + " by " + w.vehicle);
    }
}

// Call once, when the game and player exist. A second call would add more listeners while the
// destructor removes just the ids stored last.
void RunRecorder::Connect() {
    if (game::Game* g = game::ZVBehaviour::GAME.get()) {
        _game = g;
        _stateListener = g->onStateChange.AddListener([this](States s) { OnState(static_cast<int>(s)); });
    }
    if (game::Player* p = game::ZVBehaviour::PLAYER.get()) {
        _player = p;
        _lifeListener = p->onPlayerRespawned.AddListener([this] {
            if (_run) _run->lives.push_back(static_cast<int>(_scene.time.frameCount - _startFrame));
        });
    }
}

void RunRecorder::SampleTrack() {
    // The frame starting now shows where the last one left things, at its time.
    const double t = _scene.time.time - _scene.time.deltaTime - _playStart;
    // Three numbers make a sample, so size / 3 is the count so far and also the index of the next
    // one. With 6 numbers stored, the next sample is due at 2/30 s, about 0.067. The 1e-9 absorbs
    // rounding when a frame lands right on the mark.
    if (_playStart < 0 || t + 1e-9 < static_cast<double>(_run->track.size() / 3) * Replay::kTrackInterval) return;
    engine::SceneObject* shown = ShownObject();
    if (!shown) return;
    const engine::Vec3 p = shown->transform().position();
    _run->track.push_back(static_cast<int32_t>(std::lround(p.x * 1000)));
    _run->track.push_back(static_cast<int32_t>(std::lround(p.y * 1000)));
    _run->track.push_back(static_cast<int32_t>(std::lround(shown->transform().rotation().ZAngle() * 10)));
}

void RunRecorder::OnFrame(const std::vector<engine::Input::Pending>& changes, const engine::Input::Overrides& axes) {
    // Done before the check for a run, so that a result also arrives while nothing is being
    // recorded.
    TakeWritten();
    if (!_run) return;
    SampleTrack();
    const float dt = _scene.time.unscaledDeltaTime;
    // Run-length coding: frames of 0.02, 0.02 and 0.03 s become (0.02, 2), (0.03, 1). The
    // comparison is exact, so no frame time is altered by merging.
    if (!_run->frameTimes.empty() && _run->frameTimes.back().first == dt) ++_run->frameTimes.back().second;
    else _run->frameTimes.emplace_back(dt, 1);
    ++_run->frames;
    const bool axesChanged = axes != _lastAxes;
    // The frame is already counted in `frames` and `frameTimes`, so one without new input needs no
    // entry.
    if (changes.empty() && !axesChanged) return;
    FrameInput f;
    f.frame = static_cast<int>(_scene.time.frameCount - _startFrame);
    f.changes = changes;
    if (axesChanged) f.axes = axes;
    _lastAxes = axes;
    _run->input.push_back(std::move(f));
}

void RunRecorder::OnState(int state) {
    switch (static_cast<States>(state)) {
        case States::Home:
            // Must precede Begin, which replaces the run and resets the play start that Finish
            // reads.
            if (_run) Finish("Home");
            Begin();
            break;
        // Recording has been going since Home; this sets the zero point for the run's time and its
        // track.
        case States::Playing: _playStart = _scene.time.time; break;
        case States::Win: Finish("Win"); break;
        case States::Lose: Finish("Lose"); break;
        default: break;
    }
}

void RunRecorder::Begin() {
    Replay r;
    r.physics = engine::PhysicsFingerprint();
    r.seed = _seed;
    r.screenWidth = engine::Screen::width();
    r.screenHeight = engine::Screen::height();
    // The first run of the session starts where a fresh start of the game does.
    if (_sessionStore) {
        r.store = std::move(*_sessionStore);
        _sessionStore.reset();
    } else {
        r.store = StoreValues();
    }
    if (game::DataManager* d = game::ZVBehaviour::DATAMANAGER.get()) r.level = d->GetLevel();
    _run = std::move(r);
    _startFrame = _scene.time.frameCount;
    // Negative means play has not started: SampleTrack adds nothing, and Finish drops the run
    // unless it ended in a win or loss.
    _playStart = -1;
    // Back to the defaults, so overrides already active in the first frame are stored with this
    // run instead of being taken as unchanged.
    _lastAxes = {};
}

void RunRecorder::Finish(const char* end) {
    if (!_run) return;
    Replay run = std::move(*_run);
    // Cleared before any return, so a later Finish, such as the one from Close after a win, finds
    // nothing to do.
    _run.reset();
    // Time spent on the home screen alone, never played, is no run worth a file.
    if (_playStart < 0 && std::string_view(end) != "Win" && std::string_view(end) != "Lose") return;
    run.end = end;
    if (game::Game* g = _game.get()) run.map = MapName(*g);
    run.vehicle = ShownVehicle();
    // Play begun at 12.5 and ended at 47.0 gives 34.5.
    run.time = _playStart >= 0 ? _scene.time.time - _playStart : 0;
    const bool win = run.end == "Win";
    if (win) {
        // Shown once the writer has compared it with the kept best; a last win's line goes now.
        game::Game* g = _game.get();
        if (game::MenuWin* menu = g ? g->menuWin.get() : nullptr) menu->ShowNewBest(false);
    }
    _writer.Post([this, win, run = std::move(run)] {
        Written w{_folderForWriter.Store(run), win, run.level, run.vehicle};
        // Locked after Store has returned, so a frame calling TakeWritten does not wait for the
        // disk.
        std::lock_guard lock(_writtenMutex);
        _written.push_back(std::move(w));
    });
}

std::vector<std::filesystem::path> ReplayFolder::RecentRuns() const {
    std::vector<std::filesystem::path> runs;
    std::error_code ec;
    // The error_code forms make an absent or unreadable folder end the loop instead of throwing.
    for (auto it = std::filesystem::directory_iterator(_folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // 15 is "run-" (4), six digits and ".json" (5); the length and prefix keep the best-run
        // files out.
        if (name.size() == 15 && name.rfind("run-", 0) == 0 && name.ends_with(".json")) runs.push_back(it->path());
    }
    // Zero padding makes name order number order: run-000009 sorts before run-000010.
    std::sort(runs.begin(), runs.end());
    return runs;
}

std::filesystem::path ReplayFolder::BestFile(int level, const std::string& vehicle) const {
    return _folder / ("best-L" + std::to_string(level) + "-" + FileSafe(vehicle) + ".json");
}

ReplayFolder::Stored ReplayFolder::Store(const Replay& run) {
    Stored stored;
    if (!engine::DataDirectory::Ensure(_folder, &stored.error)) {
        stored.error = "not saved: " + stored.error;
        return stored;
    }
    auto runs = RecentRuns();
    // Numbering resumes from the newest file on the first call: run-000041.json yields 41, so the
    // next is 42. An empty folder starts at run-000001.
    if (_sequence < 0) _sequence = runs.empty() ? 0 : std::atoi(runs.back().filename().string().substr(4, 6).c_str());
    _sequence = (_sequence + 1) % 1000000;
    char name[24];  // "run-" + six digits + ".json"; room for what the compiler cannot rule out
    std::snprintf(name, sizeof name, "run-%06d.json", _sequence);
    if (!Save(run, (_folder / name).string(), stored.error)) {
        stored.error = "not saved: " + stored.error;
        return stored;
    }
    stored.file = _folder / name;
    // A failure here fills `error` although `file` is set: the run itself was saved.
    if (run.end == "Win") stored.best = KeepIfBest(run, stored.error);
    // Read again so that the new file counts towards the limit.
    runs = RecentRuns();
    std::error_code ec;
    // With 21 files just runs[0], the oldest, goes. Adding to i, not subtracting from size(),
    // avoids unsigned wraparound when there are fewer than 20.
    for (size_t i = 0; i + kRecentRuns < runs.size(); ++i) std::filesystem::remove(runs[i], ec);
    return stored;
}

// A tie keeps the older run, and a best file that cannot be loaded is replaced. False with `error`
// untouched means the run was simply not better.
bool ReplayFolder::KeepIfBest(const Replay& run, std::string& error) {
    const std::filesystem::path best = BestFile(run.level, run.vehicle);
    if (std::filesystem::exists(best)) {
        std::string why;
        auto kept = Load(best.string(), why);
        // A best run of other physics cannot be raced against fairly: a new win replaces it.
        if (kept && kept->time <= run.time && PhysicsMismatch(*kept).empty()) return false;
    }
    if (!Save(run, best.string(), error)) {
        error = "best run not kept: " + error;
        return false;
    }
    return true;
}

}  // namespace replay
