#pragma once
// A recorded run of one level: the input that drove it frame by frame, with what it started from
// (seed, saved values, screen, frame times) and how it ended. Stored as compact JSON in the data
// folder; the format is versioned and carries the physics fingerprint of the build that recorded
// it, so a build whose physics differ says so instead of replaying something else.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/input.h"

namespace replay {

inline constexpr int kFormatVersion = 1;
inline constexpr const char* kFormatName = "slopeshift-replay";

// The input a frame began with. `frame` counts from the frame in which the run began (1 = the
// next one). Axis overrides are stored only when they changed.
struct FrameInput {
    int frame = 0;
    std::vector<engine::Input::Pending> changes;
    std::optional<engine::Input::Overrides> axes;
};

struct Replay {
    int version = kFormatVersion;
    std::string physics;  // engine::PhysicsFingerprint() of the recording build
    unsigned seed = 0;
    int screenWidth = 0, screenHeight = 0;
    // Frame times as runs of equal values: (seconds, frames).
    std::vector<std::pair<float, int>> frameTimes;
    nlohmann::json store = nlohmann::json::object();  // saved values as the run began
    int level = 0;
    std::string map;  // the map played, e.g. "Map3"
    std::string vehicle;  // the vehicle of the last life
    std::vector<int> lives;  // frame at which each life began
    int frames = 0;  // frames recorded
    std::string end;  // state the run ended in: "Win", "Lose", "Home", or "Quit" (the game quit)
    double time = 0;  // game seconds from the start of play to the end
    std::vector<FrameInput> input;
    // Where the shown vehicle was from the start of play on, every kTrackInterval seconds of game
    // time: x and y in millimetres and the angle in tenths of a degree, three numbers per sample.
    std::vector<int32_t> track;
    static constexpr double kTrackInterval = 1.0 / 30.0;

    // The frame time, when every frame had the same one.
    std::optional<float> constantFrameTime() const;
};

nlohmann::json ToJson(const Replay& r);
// Null with `error` naming the file and the bad value; a newer format is refused.
std::optional<Replay> FromJson(const nlohmann::json& j, const std::string& file, std::string& error);
bool Save(const Replay& r, const std::string& file, std::string& error);
std::optional<Replay> Load(const std::string& file, std::string& error);

// One stored input change or axis pair, as the scenario's "input" step also holds them, found at
// JSON `path`. Null with the path of the bad value and the reason when it is not one.
std::optional<engine::Input::Pending> ParseChange(const nlohmann::json& j, const std::string& path,
                                                  std::string& badPath, std::string& why);
std::optional<engine::Input::Overrides> ParseAxes(const nlohmann::json& j, const std::string& path,
                                                  std::string& badPath, std::string& why);

// Empty when this build simulates the replay as the recording build did; else why not.
std::string PhysicsMismatch(const Replay& r);

// The scenario that plays the run again from a fresh start: the saved values it began from, its
// seed, its input and frame times at the same frames (a frameTime step wherever the frame time
// changed), then a check of the state it ended in.
nlohmann::ordered_json ToScenario(const Replay& r);

}  // namespace replay
