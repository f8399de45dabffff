#pragma once
// One scripted run of the app: the scenario, its runner and the journal, wired to the scene.
// main() only calls these at the right moments of start-up and of the loop.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/scenario/journal.h"
#include "app/scenario/scenario_runner.h"

namespace scenario {

class ScenarioSession {
public:
    // Null with `error` (naming the file and the JSON path) when the scenario is invalid, names a
    // file outside the output folder, or the journal cannot be written. An empty scenario file
    // gives a session that only journals. `outputDir` empty: a temporary folder.
    static std::unique_ptr<ScenarioSession> Open(const std::string& scenarioFile, const std::string& journalFile,
                                                 const std::string& outputDir, std::string& error);

    bool scripted() const { return static_cast<bool>(_runner); }
    const Scenario* scenario() const { return _runner ? &_runner->scenario() : nullptr; }

    // Before the save store opens: unless `--data-dir` gave a folder or the scenario asks for the
    // player's, a scripted run plays on a fresh temporary folder, removed when the session ends.
    // False with `error` when that folder cannot be made.
    bool ChooseDataFolder(bool givenOnCommandLine, std::string& error);
    const std::filesystem::path& temporaryDataFolder() const { return _temporaryData; }
    ~ScenarioSession();

    // Before the scene starts: the store's seed values and the configuration's overrides.
    // False with `error` for a configuration field that does not fit.
    bool Prepare(engine::SaveStore& store, std::string& error);
    // Once the scene exists: the journal's clock and sources, and the game's values.
    void Connect(engine::Scene& scene);
    // Before each frame, with the unscaled run clock. False once the scenario is over.
    bool BeforeFrame(engine::Scene& scene, double clock);
    bool paused() const { return _runner && _runner->paused(); }
    // Seconds the next frame lasts: as the scenario last set it, else `fallback`.
    double frameTime(double fallback) const { return _runner ? _runner->frameTime(fallback) : fallback; }
    const Journal& journal() const { return _journal; }
    // The last journal event; returns the exit code of the run.
    int Finish(engine::Scene& scene);

    const OutputFolder& output() const { return *_output; }

private:
    Journal _journal;
    std::unique_ptr<OutputFolder> _output;
    std::unique_ptr<ScenarioRunner> _runner;
    double _clock = 0;
    std::filesystem::path _temporaryData;
};

// Adds the game's values (state, level, coins, vehicle...) and journal events (state changes,
// maps, vehicles, coins) once the game scene runs.
void ConnectGame(ScenarioRunner* runner, Journal& journal, engine::Scene& scene);
// Adds the "ad" journal events and the values about ads, game time and music.
void ConnectAds(ScenarioRunner* runner, Journal& journal, engine::Scene& scene);

}  // namespace scenario
