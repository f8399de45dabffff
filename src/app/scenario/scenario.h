#pragma once
// A scenario: a scripted play session, read from JSON. Its file format is a contract that outside
// tools rely on: it only ever grows.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/input.h"

namespace scenario {

struct Step {
    enum class Kind {
        Wait,
        Frames,
        Tap,
        Down,
        Up,
        Hold,
        Drag,
        Axis,
        Key,
        Until,
        Expect,
        Screenshot,
        Pause,
        Quit,
        Input,
        FrameTime
    };
    Kind kind = Kind::Wait;
    std::string path;  // tap, down, up, hold, drag: the object path tail
    double seconds = 0;  // wait, hold, drag; until: the timeout; frameTime: the new frame time
    int frames = 0;  // frames
    float dx = 0, dy = 0;  // drag, in reference pixels
    std::vector<std::pair<std::string, float>> axes;  // axis
    std::string key;  // key name
    std::string condition;  // until, expect
    std::string file;  // screenshot
    bool flag = false;  // pause
    // input: raw input changes as a recorded run holds them, the axis overrides to set (when
    // given) and the screen size the pointer positions were taken on (0: this one)
    std::vector<engine::Input::Pending> changes;
    std::optional<engine::Input::Overrides> overrides;
    int screenWidth = 0, screenHeight = 0;
    nlohmann::json source;  // the step as written, for the journal
};

struct Scenario {
    std::string file;
    unsigned seed = 12345;
    double frameTime = 1.0 / 60.0;
    nlohmann::json store = nlohmann::json::object();  // seeded into the save store before start
    nlohmann::json config = nlohmann::json::object();  // fields of the kit's configuration to override
    // "dataFolder": "player" plays on the player's own save folder; by default ("temporary") a run
    // without --data-dir plays on a fresh folder of its own, removed when the run ends.
    bool playerDataFolder = false;
    // "physics": the physics fingerprint of the build that recorded it (a replay exported as a
    // scenario); a build with other physics warns that the run may not play the same.
    std::string physics;
    std::vector<Step> steps;
};

// Null with `error` naming the file and the JSON path of the first bad value.
std::optional<Scenario> ParseScenario(const std::string& file, std::string& error);
std::optional<Scenario> ParseScenarioText(const std::string& text, const std::string& file, std::string& error);

}  // namespace scenario
