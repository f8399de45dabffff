/*
 * Carries one run from start-up to exit around a journal and an optional runner. Open builds both,
 * ChooseDataFolder and Prepare set up the data before the game starts, Connect ties the journal to
 * the scene, and BeforeFrame and Finish drive and close the run. Without a scenario file _runner
 * stays null and the session only journals.
 */
#include "app/scenario/scenario_session.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/common/log.h"
#include "engine/physics/physics_fingerprint.h"
#include "engine/reflection/json_reflect.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/save_store.h"
#include "services/zv_config.h"

namespace scenario {

std::unique_ptr<ScenarioSession> ScenarioSession::Open(const std::string& scenarioFile, const std::string& journalFile,
                                                       const std::string& outputDir, std::string& error) {
    auto session = std::make_unique<ScenarioSession>();
    session->_output = std::make_unique<OutputFolder>(outputDir);
    if (!scenarioFile.empty()) {
        auto parsed = ParseScenario(scenarioFile, error);
        if (!parsed) return nullptr;
        // Files the scenario names are written only under the output folder: refused up front.
        for (size_t i = 0; i < parsed->steps.size(); ++i) {
            const Step& step = parsed->steps[i];
            std::string why;
            if (step.kind == Step::Kind::Screenshot && !OutputFolder::Allows(step.file, why)) {
                error = parsed->file + ": /steps/" + std::to_string(i) + "/screenshot: " + why;
                return nullptr;
            }
        }
        // The runner keeps a reference to the journal and a plain pointer to the output folder.
        // Both belong to the heap-allocated session, so they stay put when the unique_ptr is
        // handed out.
        session->_runner = std::make_unique<ScenarioRunner>(std::move(*parsed), session->_journal);
        session->_runner->SetOutput(session->_output.get());
    }
    // Opened only after the scenario has passed its checks, so an invalid one does not touch the
    // journal file.
    if (!session->_journal.Open(journalFile, error)) return nullptr;
    // From here on every log line is journaled, the services hub's start-up lines included.
    session->_journal.ConnectLog();
    return session;
}

// Acts only if ChooseDataFolder made a folder. The override is lifted before the folder goes, so
// the data directory no longer points at a deleted path. The error code keeps remove_all from
// throwing out of a destructor.
ScenarioSession::~ScenarioSession() {
    if (_temporaryData.empty()) return;
    engine::DataDirectory::SetOverride({});
    std::error_code ec;
    std::filesystem::remove_all(_temporaryData, ec);
}

bool ScenarioSession::ChooseDataFolder(bool givenOnCommandLine, std::string& error) {
    if (!_runner || givenOnCommandLine || _runner->scenario().playerDataFolder) return true;
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "slopeshift-scenario-XXXXXX").string();
    // mkdtemp makes the folder private to us (0700) under a name nobody else holds.
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a temporary data folder in " + base.string() + ": " + std::strerror(errno);
        return false;
    }
    // mkdtemp has replaced the X's in place, so `pattern` is now the real name. It is stored only
    // on success, as the destructor deletes whatever is named here.
    _temporaryData = pattern;
    engine::DataDirectory::SetOverride(_temporaryData);
    return true;
}

bool ScenarioSession::Prepare(engine::SaveStore& store, std::string& error) {
    if (!_runner) return true;
    const std::string& physics = _runner->scenario().physics;
    // A different fingerprint only warns; the scenario still plays.
    if (!physics.empty() && physics != engine::PhysicsFingerprint())
        engine::Log::Warning("scenario " + _runner->scenario().file + ": recorded by a build whose physics differ " +
                             "(fingerprint " + physics + ", this build " + engine::PhysicsFingerprint() +
                             "): it may not play the same");
    _runner->SeedStore(store);
    const auto& config = _runner->scenario().config;
    if (config.empty()) return true;
    auto asset = engine::Resources::Load<zorvan::kitbag::ZVConfig>("Config/ZVConfig");
    if (!asset) {
        error = _runner->scenario().file + ": /config: the kit's configuration (Config/ZVConfig) cannot be loaded";
        return false;
    }
    engine::LoadContext ctx;
    ctx.file = _runner->scenario().file;
    engine::JsonReader reader(config, "/config", ctx);
    asset->Reflect(reader);
    reader.ReportUnknown();
    // Only the first error is returned, though reading goes through the whole configuration.
    if (!ctx.errors.empty()) {
        error = ctx.errors.front();
        return false;
    }
    return true;
}

void ScenarioSession::Connect(engine::Scene& scene) {
    // The clock functions hold the scene by reference and this session by pointer, so both must
    // outlive the journal's use of them.
    _journal.SetClock([&scene] { return scene.time.frameCount; }, [this] { return _clock; });
    _journal.ConnectEngineSources();
    ConnectGame(_runner.get(), _journal, scene);
    ConnectAds(_runner.get(), _journal, scene);
}

bool ScenarioSession::BeforeFrame(engine::Scene& scene, double clock) {
    // Set before the steps run, so that the events they write carry this frame's time.
    _clock = clock;
    return _runner ? _runner->BeforeFrame(scene, clock) : true;
}

int ScenarioSession::Finish(engine::Scene& scene) {
    int code = _runner ? _runner->exitCode() : 0;
    // The end event reads live values and goes into the journal, so it needs the scene and must
    // come before Disconnect.
    if (_runner) _runner->WriteEnd(scene);
    _journal.Disconnect();
    return code;
}

}  // namespace scenario
