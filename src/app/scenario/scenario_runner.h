#pragma once
// Plays a scenario against the running game the way a player would: taps, holds and drags go to
// the UI event system as fingers, axes and keys to the keyboard input, and waits count unscaled
// frame time. The app calls BeforeFrame before every frame it runs.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/scenario/condition.h"
#include "app/scenario/journal.h"
#include "app/scenario/output_folder.h"
#include "app/scenario/scenario.h"
#include "engine/common/math.h"

namespace engine {
class Scene;
class SceneObject;
class SaveStore;
}  // namespace engine

namespace scenario {

class ScenarioRunner {
public:
    // Values the game adds to conditions ("state", "level", "coins", "vehicle.x", ...).
    using Probe = std::function<std::optional<Value>()>;

    ScenarioRunner(Scenario scenario, Journal& journal);

    // Seeds the store with the scenario's values (before the game starts).
    void SeedStore(engine::SaveStore& store) const;
    void AddProbe(const std::string& name, Probe probe) { _probes[name] = std::move(probe); }
    // Values named "<kind>:<key>" that the game adds ("unlocked:Drone", "skin:CarSkins", ...).
    using KeyedProbe = std::function<std::optional<Value>(const std::string& key, std::string& why)>;
    void AddKeyedProbe(const std::string& kind, KeyedProbe probe) { _keyedProbes[kind] = std::move(probe); }
    // Where the steps' files (screenshots) go; without one they are refused.
    void SetOutput(OutputFolder* output) { _output = output; }

    // Runs the steps due now. False once the scenario is over (ran out, failed or quit).
    bool BeforeFrame(engine::Scene& scene, double unscaledTime);
    // The app does not run frames while the scenario holds the game paused.
    bool paused() const { return _paused; }
    // Seconds the next frame lasts: the latest frameTime step's, else `fallback`.
    double frameTime(double fallback) const { return _frameTime > 0 ? _frameTime : fallback; }
    // 0: ran to its end with every expectation held; 1: an expectation failed or a wait timed out.
    int exitCode() const { return _failed ? 1 : 0; }
    const Scenario& scenario() const { return _scenario; }
    // The last event: state, level, coins and the whole store.
    void WriteEnd(engine::Scene& scene);

    // Reads the left side of a condition (also used by tests).
    std::optional<Value> Read(engine::Scene& scene, const std::string& left, std::string& why);

private:
    enum class Phase { Begin, Running };
    // True when the step is over and the next one may run in this same frame.
    bool RunStep(engine::Scene& scene, const Step& step, double now);
    void Fail(const std::string& why);
    engine::SceneObject* FindObject(engine::Scene& scene, const std::string& tail, bool activeOnly, std::string& why);
    std::optional<engine::Vec2> ScreenPoint(engine::Scene& scene, const std::string& tail, std::string& why);
    void Finger(engine::Scene& scene, int64_t id, int phase, engine::Vec2 at);

    Scenario _scenario;
    Journal& _journal;
    OutputFolder* _output = nullptr;
    std::map<std::string, Probe> _probes;
    std::map<std::string, KeyedProbe> _keyedProbes;
    size_t _index = 0;
    Phase _phase = Phase::Begin;
    double _stepStart = 0;
    int _stepFrames = 0;
    bool _failed = false;
    bool _done = false;
    bool _paused = false;
    double _frameTime = 0;  // set by a frameTime step
    // Fingers held by down/hold/drag steps, by path; keys to release on the next frame.
    std::map<std::string, int64_t> _fingers;
    int64_t _nextFinger = 1;
    std::vector<int> _keysToRelease;
    std::optional<std::pair<int64_t, engine::Vec2>> _tapToRelease;
    engine::Vec2 _dragStart;
};

}  // namespace scenario
