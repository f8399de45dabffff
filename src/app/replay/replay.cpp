/*
 * Converts a run between a Replay, its JSON file and a list of scenario steps. Save writes what
 * ToJson builds, while Load parses the text and hands it to FromJson, which checks the fields as
 * it fills a Replay. The reading helpers report bad data by throwing Bad; the public functions
 * that call them catch it and return an empty optional with a message. Writing and reading mirror
 * each other by hand, so a change to a field or array layout on one side needs the same change on
 * the other.
 */
#include "app/replay/replay.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/physics/physics_fingerprint.h"

namespace replay {
namespace {

using Json = nlohmann::json;
using Change = engine::Input::Change;
using Pending = engine::Input::Pending;

// The path names the spot in the JSON, such as /input/3/1/0 for the first change of the fourth
// input entry, and ends up in the error text.
struct Bad {
    std::string path, message;
};

// ChangeFromJson refuses higher kinds, so ReleaseAll has to stay the last enumerator. Kinds are
// saved as their plain numbers, so reordering the enum would change the meaning of existing
// recordings.
constexpr int kLastChange = static_cast<int>(Change::ReleaseAll);

Json AxisJson(const std::optional<float>& a) { return a ? Json(*a) : Json(nullptr); }

double Number(const Json& j, const std::string& path) {
    if (!j.is_number() || !std::isfinite(j.get<double>())) throw Bad{path, "expected a number"};
    return j.get<double>();
}

int Whole(const Json& j, const std::string& path, int min) {
    // The range is checked at 64 bits, before narrowing to int: 4294967301 could otherwise pass as
    // 5. A number written as 3.0 is a float to the library and is refused.
    if (!j.is_number_integer() || j.get<int64_t>() < min || j.get<int64_t>() > INT32_MAX)
        throw Bad{path, "expected a whole number of " + std::to_string(min) + " or more"};
    return j.get<int>();
}

std::string Text(const Json& j, const std::string& path) {
    if (!j.is_string()) throw Bad{path, "expected a text"};
    return j.get<std::string>();
}

const Json& Field(const Json& j, const char* name) {
    if (!j.contains(name)) throw Bad{std::string("/") + name, "missing"};
    return j[name];
}

// The array's length depends on the kind: three values for a stick or mouse, seven for a pointer,
// one for ReleaseAll and two for the rest. ChangeFromJson demands exactly these lengths.
Json ChangeToJson(const Pending& p) {
    const int kind = static_cast<int>(p.change);
    switch (p.change) {
        case Change::Stick:
        case Change::Mouse: return Json::array({kind, p.value.x, p.value.y});
        case Change::Pointer:
            return Json::array({kind, p.pointer.id, static_cast<int>(p.pointer.phase), p.pointer.position.x,
                                p.pointer.position.y, p.pointer.delta.x, p.pointer.delta.y});
        case Change::ReleaseAll: return Json::array({kind});
        default: return Json::array({kind, p.code});
    }
}

Pending ChangeFromJson(const Json& j, const std::string& path) {
    if (!j.is_array() || j.empty()) throw Bad{path, "expected a change: [kind, ...]"};
    const int kind = Whole(j[0], path + "/0", 0);
    if (kind > kLastChange) throw Bad{path + "/0", "unknown kind of change"};
    Pending p{static_cast<Change>(kind), 0, {}, {}};
    // Has to run before the later elements are read, as indexing a const Json array past its end
    // is undefined.
    auto want = [&](size_t n) {
        if (j.size() != n) throw Bad{path, "expected " + std::to_string(n) + " values for this kind of change"};
    };
    auto f = [&](size_t i) { return static_cast<float>(Number(j[i], path + "/" + std::to_string(i))); };
    switch (p.change) {
        case Change::Stick:
        case Change::Mouse:
            want(3);
            p.value = {f(1), f(2)};
            break;
        case Change::Pointer: {
            want(7);
            if (!j[1].is_number_integer()) throw Bad{path + "/1", "expected a pointer id"};
            p.pointer.id = j[1].get<int64_t>();
            const int phase = Whole(j[2], path + "/2", 0);
            if (phase > static_cast<int>(engine::PointerPhase::Cancel)) throw Bad{path + "/2", "unknown pointer phase"};
            p.pointer.phase = static_cast<engine::PointerPhase>(phase);
            p.pointer.position = {f(3), f(4)};
            p.pointer.delta = {f(5), f(6)};
            break;
        }
        case Change::ReleaseAll: want(1); break;
        default: {
            want(2);
            p.code = Whole(j[1], path + "/1", 0);
            const bool key = p.change == Change::KeyDown || p.change == Change::KeyUp;
            const bool button = p.change == Change::ButtonDown || p.change == Change::ButtonUp;
            // Keys and buttons have to lie below their enum's Count, and Connected takes 0 or 1.
            // Another kind that lands here is held only to a code of 0 or more.
            if ((key && p.code >= static_cast<int>(engine::Key::Count)) ||
                (button && p.code >= static_cast<int>(engine::GamepadButton::Count)) ||
                (p.change == Change::Connected && p.code > 1))
                throw Bad{path + "/1", "no such key, button or connection state"};
        }
    }
    return p;
}

engine::Input::Overrides AxesFromJson(const Json& j, const std::string& path) {
    if (!j.is_array() || j.size() != 2) throw Bad{path, "expected [horizontal, vertical]"};
    engine::Input::Overrides axes;
    // A null leaves that axis without an override: [null, 0.5] sets the vertical one alone.
    for (size_t i = 0; i < 2; ++i)
        if (!j[i].is_null()) axes[i] = static_cast<float>(Number(j[i], path + "/" + std::to_string(i)));
    return axes;
}

Json AxesToJson(const engine::Input::Overrides& axes) { return Json::array({AxisJson(axes[0]), AxisJson(axes[1])}); }

}  // namespace

// The given path is the prefix for the spot reported in badPath. Both output texts are written on
// failure alone and keep their old content on success.
std::optional<engine::Input::Pending> ParseChange(const nlohmann::json& j, const std::string& path,
                                                  std::string& badPath, std::string& why) {
    try {
        return ChangeFromJson(j, path);
    } catch (const Bad& b) {
        badPath = b.path;
        why = b.message;
        return std::nullopt;
    }
}

std::optional<engine::Input::Overrides> ParseAxes(const nlohmann::json& j, const std::string& path,
                                                  std::string& badPath, std::string& why) {
    try {
        return AxesFromJson(j, path);
    } catch (const Bad& b) {
        badPath = b.path;
        why = b.message;
        return std::nullopt;
    }
}

std::optional<float> Replay::constantFrameTime() const {
    // Entries are compared as exact floats, whatever their frame counts: (0.02, 100) followed by
    // (0.02, 20) gives 0.02, while one differing entry, or an empty list, gives nothing.
    if (frameTimes.empty()) return std::nullopt;
    for (auto& [dt, n] : frameTimes)
        if (dt != frameTimes.front().first) return std::nullopt;
    return frameTimes.front().first;
}

Json ToJson(const Replay& r) {
    Json input = Json::array();
    for (const FrameInput& f : r.input) {
        Json changes = Json::array();
        for (const Pending& p : f.changes) changes.push_back(ChangeToJson(p));
        // A null in the third place means the frame has no axes record, unlike [null, null], which
        // is a record with neither axis set.
        input.push_back(Json::array({f.frame, changes, f.axes ? AxesToJson(*f.axes) : Json(nullptr)}));
    }
    Json times = Json::array();
    for (auto& [dt, n] : r.frameTimes) times.push_back(Json::array({dt, n}));
    return Json{{"format", kFormatName},
                {"version", r.version},
                {"physics", r.physics},
                {"seed", r.seed},
                {"screen", {r.screenWidth, r.screenHeight}},
                {"frameTimes", times},
                {"store", r.store},
                {"level", r.level},
                {"map", r.map},
                {"vehicle", r.vehicle},
                {"lives", r.lives},
                {"frames", r.frames},
                {"end", r.end},
                {"time", r.time},
                {"input", input},
                {"track", r.track}};
}

// The catch below takes Bad alone. Asking the library for a value of the wrong type throws its own
// exception, so a field added here needs its type checked before get.
std::optional<Replay> FromJson(const Json& j, const std::string& file, std::string& error) {
    try {
        if (!j.is_object() || !j.contains("format") || j["format"] != kFormatName)
            throw Bad{"/format", std::string("not a replay (expected \"") + kFormatName + "\")"};
        Replay r;
        // Checked ahead of the remaining fields, so a file of a newer format is reported as such
        // instead of failing on a field whose shape has changed.
        r.version = Whole(Field(j, "version"), "/version", 1);
        if (r.version > kFormatVersion)
            throw Bad{"/version",
                      "made by a newer build (format " + std::to_string(r.version) + ", this build reads " +
                          std::to_string(kFormatVersion) + ")"};
        r.physics = Text(Field(j, "physics"), "/physics");
        r.seed = static_cast<unsigned>(Whole(Field(j, "seed"), "/seed", 0));
        const Json& screen = Field(j, "screen");
        if (!screen.is_array() || screen.size() != 2) throw Bad{"/screen", "expected [width, height]"};
        r.screenWidth = Whole(screen[0], "/screen/0", 1);
        r.screenHeight = Whole(screen[1], "/screen/1", 1);
        const Json& times = Field(j, "frameTimes");
        if (!times.is_array()) throw Bad{"/frameTimes", "expected a list of [seconds, frames]"};
        int counted = 0;
        for (size_t i = 0; i < times.size(); ++i) {
            const std::string path = "/frameTimes/" + std::to_string(i);
            if (!times[i].is_array() || times[i].size() != 2) throw Bad{path, "expected [seconds, frames]"};
            const double dt = Number(times[i][0], path + "/0");
            if (dt <= 0 || dt > 1) throw Bad{path + "/0", "expected a frame time above 0 and at most 1 s"};
            const int n = Whole(times[i][1], path + "/1", 1);
            r.frameTimes.emplace_back(static_cast<float>(dt), n);
            // The counts have to add up to the frames field, which is compared further down:
            // entries of 100 and 20 frames need it to be 120.
            counted += n;
        }
        const Json& store = Field(j, "store");
        if (!store.is_object()) throw Bad{"/store", "expected an object of keys and values"};
        for (auto& [k, v] : store.items())
            if (!v.is_number() && !v.is_string()) throw Bad{"/store/" + k, "expected a number or a text"};
        r.store = store;
        r.level = Whole(Field(j, "level"), "/level", 0);
        r.map = Text(Field(j, "map"), "/map");
        r.vehicle = Text(Field(j, "vehicle"), "/vehicle");
        const Json& lives = Field(j, "lives");
        if (!lives.is_array()) throw Bad{"/lives", "expected a list of frames"};
        for (size_t i = 0; i < lives.size(); ++i) r.lives.push_back(Whole(lives[i], "/lives/" + std::to_string(i), 0));
        r.frames = Whole(Field(j, "frames"), "/frames", 0);
        if (counted != r.frames)
            throw Bad{"/frameTimes", "counts " + std::to_string(counted) + " frames, not " + std::to_string(r.frames)};
        r.end = Text(Field(j, "end"), "/end");
        if (r.end != "Win" && r.end != "Lose" && r.end != "Home" && r.end != "Quit")
            throw Bad{"/end", "expected Win, Lose, Home or Quit"};
        r.time = Number(Field(j, "time"), "/time");
        const Json& input = Field(j, "input");
        if (!input.is_array()) throw Bad{"/input", "expected a list of frames"};
        int last = 0;
        for (size_t i = 0; i < input.size(); ++i) {
            const std::string path = "/input/" + std::to_string(i);
            const Json& e = input[i];
            if (!e.is_array() || e.size() != 3 || !e[1].is_array())
                throw Bad{path, "expected [frame, [changes], axes or null]"};
            FrameInput f;
            f.frame = Whole(e[0], path + "/0", 1);
            // Frames count from 1 and strictly rise, so a frame has at most one entry. ToScenario
            // walks the list once, front to back, and depends on this order.
            if (f.frame <= last || f.frame > r.frames) throw Bad{path + "/0", "frames must rise within the run"};
            last = f.frame;
            for (size_t c = 0; c < e[1].size(); ++c)
                f.changes.push_back(ChangeFromJson(e[1][c], path + "/1/" + std::to_string(c)));
            if (!e[2].is_null()) f.axes = AxesFromJson(e[2], path + "/2");
            r.input.push_back(std::move(f));
        }
        // A file without a track still loads and leaves it empty, in which case no ghost is shown
        // for it. The multiple of three lets GhostRacer::Place divide it into whole samples.
        if (j.contains("track")) {
            const Json& track = j["track"];
            if (!track.is_array() || track.size() % 3 != 0) throw Bad{"/track", "expected x, y and angle per sample"};
            r.track.reserve(track.size());
            for (size_t i = 0; i < track.size(); ++i) {
                if (!track[i].is_number_integer() || track[i].get<int64_t>() < INT32_MIN ||
                    track[i].get<int64_t>() > INT32_MAX)
                    throw Bad{"/track/" + std::to_string(i), "expected a whole number"};
                r.track.push_back(track[i].get<int32_t>());
            }
        }
        return r;
    } catch (const Bad& b) {
        error = file + ": " + b.path + ": " + b.message;
        return std::nullopt;
    }
}

bool Save(const Replay& r, const std::string& file, std::string& error) {
    // Written beside and renamed over, so a crash never leaves half a file under the name.
    const std::string partial = file + ".part";
    {
        // The inner scope closes the stream before the rename, which some platforms refuse for an
        // open file. The flush brings a late write error, such as a full disk, to light while the
        // earlier file under the final name is still untouched.
        std::ofstream out(partial, std::ios::out | std::ios::trunc);
        out << ToJson(r).dump();
        if (!out.flush()) {
            error = partial + ": cannot be written";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        error = file + ": cannot be written: " + ec.message();
        return false;
    }
    return true;
}

std::optional<Replay> Load(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off by the last argument, broken text gives a discarded value instead
    // of a throw.
    Json j = Json::parse(text.str(), nullptr, false);
    if (j.is_discarded()) {
        error = file + ": not valid JSON";
        return std::nullopt;
    }
    return FromJson(j, file, error);
}

// An empty text means the fingerprints agree. FromJson does not compare them, so a caller that
// needs the run to play the same has to ask here.
std::string PhysicsMismatch(const Replay& r) {
    if (r.physics == engine::PhysicsFingerprint()) return {};
    return "recorded by a build whose physics differ (fingerprint " + r.physics + ", this build " +
        engine::PhysicsFingerprint() + "): it would not play the same";
}

namespace {

// A float frame time that stands for 1/k of a second (1/60, 1/30...) goes back to that fraction:
// frame times are kept as floats while the run clock of a scenario counts in doubles, and the
// replayed journal's times then match too.
double ExactFrameTime(float dt) {
    // Compared as floats because dt was rounded to one: the float nearest 1/60 is about
    // 0.0166666675, which differs from the double 1.0 / 60 until that is rounded too. A value such
    // as 0.7 fits no fraction and is returned as it is.
    for (int k = 1; k <= 1000; ++k)
        if (static_cast<float>(1.0 / k) == dt) return 1.0 / k;
    return dt;
}

}  // namespace

// Take 100 frames at 1/60, 20 at 1/30 and one input at frame 50 of a run that was won: the steps
// are 50 frames, the input, 51 frames, the new frame time, 20 frames and the end check. The waits
// add up to 121, which is frames + 1.
nlohmann::ordered_json ToScenario(const Replay& r) {
    nlohmann::ordered_json sc;
    sc["seed"] = r.seed;
    const float first = r.frameTimes.empty() ? 1.0f / 60.0f : r.frameTimes.front().first;
    sc["frameTime"] = ExactFrameTime(first);
    sc["physics"] = r.physics;
    sc["store"] = r.store;
    // The run began in a frame in which the game entered Home; a fresh start does so in frame 1, so
    // what run frame f began with (its input, its frame time) goes in before scenario frame 1 + f,
    // once `f` frames have passed.
    std::vector<std::pair<int, float>> times;  // (run frame, frame time from then on)
    int frame = 1;
    float current = first;
    for (auto& [dt, n] : r.frameTimes) {
        if (dt != current) times.emplace_back(frame, dt);
        current = dt;
        frame += n;
    }
    nlohmann::ordered_json steps = nlohmann::ordered_json::array();
    int at = 0;
    auto reach = [&](int f) {
        // Here at counts the frames waited for so far. A target already reached adds no step, so a
        // frame time and an input due at the same frame follow each other directly.
        if (f > at) steps.push_back({{"frames", f - at}});
        at = std::max(at, f);
    };
    size_t t = 0;
    // Makes one pass more than there are inputs: the last, with next at frames + 1, places the
    // frame time changes that come after the final input.
    for (size_t i = 0; i <= r.input.size(); ++i) {
        const int next = i < r.input.size() ? r.input[i].frame : r.frames + 1;
        // Using <= puts a new frame time ahead of the input of the same frame, so both are in
        // force when that frame begins.
        for (; t < times.size() && times[t].first <= next; ++t) {
            reach(times[t].first);
            steps.push_back({{"frameTime", ExactFrameTime(times[t].second)}});
        }
        if (i == r.input.size()) break;
        const FrameInput& f = r.input[i];
        reach(f.frame);
        nlohmann::ordered_json step;
        Json changes = Json::array();
        for (const Pending& p : f.changes) changes.push_back(ChangeToJson(p));
        step["input"] = changes;
        if (f.axes) step["axes"] = AxesToJson(*f.axes);
        step["screen"] = {r.screenWidth, r.screenHeight};
        steps.push_back(step);
    }
    // The run ended in its frame `frames`, frame 1 + frames of the scenario: check after it.
    reach(r.frames + 1);
    // A run that ended with Quit gets no check; the other endings that FromJson accepts are
    // compared with state by name.
    if (r.end != "Quit") steps.push_back({{"expect", "state == " + r.end}});
    sc["steps"] = steps;
    return sc;
}

}  // namespace replay
