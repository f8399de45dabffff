#pragma once
// Records every run of a level while the game plays: from the frame the game enters Home with a
// map to the frame it wins, loses or goes back Home (or the game quits), the input of each frame
// as the input system applies it, the frame times and the start of every life. Runs are kept in
// the data folder's "replays" folder, written by a worker thread: the frame that ends a run (the
// win screen's first) never waits for the disk.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/replay/replay.h"
#include "engine/common/event.h"
#include "engine/common/worker_queue.h"
#include "engine/scene/ref.h"

namespace engine {
class Scene;
}
namespace game {
class Game;
class Player;
}  // namespace game

namespace replay {

// The "replays" folder: every run as run-NNNNNN.json, the newest kRecentRuns of them kept, and the
// fastest win of each level and vehicle as best-L<level>-<vehicle>.json.
class ReplayFolder {
public:
    static constexpr size_t kRecentRuns = 20;

    explicit ReplayFolder(std::filesystem::path folder) : _folder(std::move(folder)) {}
    const std::filesystem::path& path() const { return _folder; }

    struct Stored {
        std::filesystem::path file;  // empty when it could not be saved (see error)
        bool best = false;  // it became the best of its level and vehicle
        std::string error;
    };
    // Saves a finished run, keeps it as the best when it is a faster win, prunes the oldest runs.
    Stored Store(const Replay& run);
    std::filesystem::path BestFile(int level, const std::string& vehicle) const;
    // run-NNNNNN.json files, oldest first.
    std::vector<std::filesystem::path> RecentRuns() const;

private:
    bool KeepIfBest(const Replay& run, std::string& error);

    std::filesystem::path _folder;
    int _sequence = -1;
};

class RunRecorder {
public:
    // Starts listening to the scene's input; `folder` is where the replays go (made when first
    // needed). Made before the game starts, the first run starts from the saved values of that
    // moment, as a fresh start of the game does.
    RunRecorder(engine::Scene& scene, std::filesystem::path folder, unsigned seed);
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // Once the game scene runs: follows the game's states and the player's lives.
    void Connect();

    // Saves a run still going as ended by a quit and waits until every run is on disk; call
    // before the scene quits, while the game is still there to say which map and vehicle it was
    // (the destructor does it otherwise).
    void Close();
    bool recording() const { return _run.has_value(); }
    // The last run saved: its file and whether it became the best of its level and vehicle. A
    // run's result arrives a frame or so after it ends (`WaitForWrites` makes it at once).
    const ReplayFolder::Stored& lastStored() const { return _lastStored; }
    // Returns once every finished run is written, and takes in their results.
    void WaitForWrites();
    const std::filesystem::path& folder() const { return _folderForWriter.path(); }

private:
    void OnFrame(const std::vector<engine::Input::Pending>& changes, const engine::Input::Overrides& axes);
    void SampleTrack();
    void OnState(int state);
    void Begin();
    void Finish(const char* end);
    // Takes in what the writer has finished (on the frame's thread): warnings, the new best.
    void TakeWritten();

    struct Written {
        ReplayFolder::Stored stored;
        bool win = false;
        int level = 0;
        std::string vehicle;
    };

    engine::Scene& _scene;
    unsigned _seed;
    std::optional<Replay> _run;
    int64_t _startFrame = 0;
    double _playStart = -1;
    engine::Input::Overrides _lastAxes;
    std::optional<nlohmann::json> _sessionStore;  // saved values when the recorder was made
    ReplayFolder::Stored _lastStored;
    engine::Ref<game::Game> _game;
    engine::Ref<game::Player> _player;
    engine::ListenerId _stateListener = 0, _lifeListener = 0;
    // Touched by the writer only; `_written` under `_writtenMutex` is how results come back.
    ReplayFolder _folderForWriter;
    std::mutex _writtenMutex;
    std::vector<Written> _written;
    engine::WorkerQueue _writer;  // last: joined before what its tasks use goes
};

}  // namespace replay
