/*
 * Turns scenario JSON into a Scenario, stopping at the first bad value. ParseScenario reads the
 * file and hands its text to ParseScenarioText, which checks the top-level fields and has
 * ParseStep build each step. The helpers are given the JSON path of the value they check and throw
 * it in a Bad; ParseScenarioText catches that and forms the error text. Callers therefore get a
 * complete Scenario or null, never a half-filled one.
 */
#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/replay/replay.h"
#include "app/scenario/condition.h"
#include "app/scenario/scenario.h"
#include "engine/reflection/json_parse.h"

namespace scenario {
namespace {

using Json = nlohmann::json;

// Thrown inside this file only, and not a std::exception, so it needs its own catch. `path` is
// written like "/steps/2/wait"; empty stands for the whole document.
struct Bad {
    std::string path, message;
};

// Times in seconds are at most this (eleven days): a longer wait or timeout is a typing error, and
// the run would never end.
constexpr double kMaxSeconds = 1e6;

std::string Describe(const Json& j) { return engine::DescribeJson(j); }

// For times in seconds, as the last message shows. 0 passes unless `positive` is set, and exactly
// 1000000 is still accepted.
double Number(const Json& j, const std::string& path, bool positive = false) {
    if (!j.is_number()) throw Bad{path, "expected a number, got " + Describe(j)};
    double v = j.get<double>();
    if (positive && v <= 0) throw Bad{path, "expected a number above 0, got " + Describe(j)};
    if (v < 0) throw Bad{path, "expected a number of 0 or more, got " + Describe(j)};
    if (v > kMaxSeconds)
        throw Bad{path,
                  "expected at most " + std::to_string(static_cast<int>(kMaxSeconds)) + " seconds, got " + Describe(j)};
    return v;
}

// For drag distances: negative values are allowed, a missing key reads as 0, and the limit for
// seconds does not apply.
float SignedNumber(const Json& step, const char* key, const std::string& path) {
    if (!step.contains(key)) return 0;
    const Json& v = step[key];
    // Checked as a double before narrowing: 1e39 is a valid JSON number but more than a float
    // holds.
    if (!v.is_number() || !(std::fabs(v.get<double>()) <= FLT_MAX))
        throw Bad{path + "/" + key, "expected a number, got " + Describe(v)};
    return v.get<float>();
}

// Refusing the empty text matters beyond the message: ParseStep takes a non-empty condition as the
// sign that there is one to check.
std::string Text(const Json& j, const std::string& path) {
    if (!j.is_string() || j.get<std::string>().empty())
        throw Bad{path, "expected a non-empty text, got " + Describe(j)};
    return j.get<std::string>();
}

// A whole number from 0 to INT_MAX.
int Count(const Json& j, const std::string& path) {
    // The unsigned test refuses -1 and also 2.0, which JSON reads as a float. Comparing in 64 bits
    // comes before the cast, as 4294967297 would otherwise wrap to 1.
    if (!j.is_number_unsigned() || j.get<uint64_t>() > static_cast<uint64_t>(INT_MAX))
        throw Bad{path, "expected a whole number from 0 to " + std::to_string(INT_MAX) + ", got " + Describe(j)};
    return static_cast<int>(j.get<uint64_t>());
}

// The first known key in the order of the branches decides the kind, then `allow` refuses whatever
// does not belong to it: {"wait": 1, "tap": "Play"} is taken as a wait and fails at "/tap". `j` is
// const, and reading an absent key from a const object is undefined, so optional keys are tested
// with contains first.
Step ParseStep(const Json& j, const std::string& path) {
    if (!j.is_object() || j.empty()) throw Bad{path, "a step is an object such as {\"wait\": 1.5}"};
    Step s;
    s.source = j;
    // Throws at the first key outside the list, so a misspelt optional field such as "second" is
    // reported and not silently ignored.
    auto allow = [&](std::initializer_list<const char*> keys) {
        for (auto& [k, v] : j.items()) {
            bool ok = false;
            for (const char* a : keys) ok |= k == a;
            if (!ok) throw Bad{path + "/" + k, "unknown field of this step"};
        }
    };
    if (j.contains("wait")) {
        allow({"wait"});
        s.kind = Step::Kind::Wait;
        s.seconds = Number(j["wait"], path + "/wait");
    } else if (j.contains("frames")) {
        allow({"frames"});
        s.kind = Step::Kind::Frames;
        s.frames = Count(j["frames"], path + "/frames");
    } else if (j.contains("tap") || j.contains("down") || j.contains("up")) {
        // The three kinds share one form. Should two of them stand in one step, the first of tap,
        // down, up is chosen and `allow` refuses the other.
        const char* name = j.contains("tap") ? "tap" : j.contains("down") ? "down" : "up";
        allow({name});
        s.kind = j.contains("tap") ? Step::Kind::Tap : j.contains("down") ? Step::Kind::Down : Step::Kind::Up;
        s.path = Text(j[name], path + "/" + name);
    } else if (j.contains("hold")) {
        allow({"hold", "seconds"});
        s.kind = Step::Kind::Hold;
        s.path = Text(j["hold"], path + "/hold");
        // A hold has no default length, unlike a drag.
        if (!j.contains("seconds")) throw Bad{path, "hold needs \"seconds\""};
        s.seconds = Number(j["seconds"], path + "/seconds");
    } else if (j.contains("drag")) {
        allow({"drag", "dx", "dy", "seconds"});
        s.kind = Step::Kind::Drag;
        s.path = Text(j["drag"], path + "/drag");
        s.dx = SignedNumber(j, "dx", path);
        s.dy = SignedNumber(j, "dy", path);
        // A drag without "seconds" takes 0.3; an explicit 0 is accepted.
        s.seconds = j.contains("seconds") ? Number(j["seconds"], path + "/seconds") : 0.3;
    } else if (j.contains("axis")) {
        allow({"axis"});
        s.kind = Step::Kind::Axis;
        const Json& a = j["axis"];
        if (!a.is_object() || a.empty())
            throw Bad{path + "/axis", "expected {\"Horizontal\": -1..1, \"Vertical\": -1..1}"};
        // One or both axes may be given, each with a value from -1 to 1, the ends included.
        for (auto& [name, v] : a.items()) {
            if (name != "Horizontal" && name != "Vertical") throw Bad{path + "/axis/" + name, "unknown axis"};
            if (!v.is_number() || v.get<double>() < -1 || v.get<double>() > 1)
                throw Bad{path + "/axis/" + name, "expected a number from -1 to 1"};
            s.axes.emplace_back(name, v.get<float>());
        }
    } else if (j.contains("key")) {
        allow({"key"});
        s.kind = Step::Kind::Key;
        s.key = Text(j["key"], path + "/key");
    } else if (j.contains("until")) {
        allow({"until", "timeout"});
        s.kind = Step::Kind::Until;
        s.condition = Text(j["until"], path + "/until");
        // Without "timeout" the limit is 30 seconds; a given one must be above 0.
        s.seconds = j.contains("timeout") ? Number(j["timeout"], path + "/timeout", true) : 30;
    } else if (j.contains("expect")) {
        allow({"expect"});
        s.kind = Step::Kind::Expect;
        s.condition = Text(j["expect"], path + "/expect");
    } else if (j.contains("screenshot")) {
        allow({"screenshot"});
        s.kind = Step::Kind::Screenshot;
        s.file = Text(j["screenshot"], path + "/screenshot");
        // The size is tested first because subtracting 4 from a shorter name would wrap around.
        // The comparison is case-sensitive, so "a.PNG" is refused. Whether the name stays inside
        // the output folder is not decided here.
        if (s.file.size() < 4 || s.file.compare(s.file.size() - 4, 4, ".png") != 0)
            throw Bad{path + "/screenshot", "screenshots are PNG images: the file name must end in .png"};
    } else if (j.contains("pause")) {
        allow({"pause"});
        s.kind = Step::Kind::Pause;
        if (!j["pause"].is_boolean()) throw Bad{path + "/pause", "expected true or false"};
        s.flag = j["pause"].get<bool>();
    } else if (j.contains("frameTime")) {
        allow({"frameTime"});
        s.kind = Step::Kind::FrameTime;
        s.seconds = Number(j["frameTime"], path + "/frameTime", true);
        // Tighter than the general limit on seconds: one frame may last 1 second at most.
        if (s.seconds > 1) throw Bad{path + "/frameTime", "expected at most 1 second"};
    } else if (j.contains("input")) {
        allow({"input", "axes", "screen"});
        s.kind = Step::Kind::Input;
        if (!j["input"].is_array()) throw Bad{path + "/input", "expected a list of input changes"};
        // Filled by the replay parsers with the path and reason of a failure, then rethrown as Bad
        // so that these errors look like the others.
        std::string bad, why;
        for (size_t i = 0; i < j["input"].size(); ++i) {
            auto change = replay::ParseChange(j["input"][i], path + "/input/" + std::to_string(i), bad, why);
            if (!change) throw Bad{bad, why};
            s.changes.push_back(*change);
        }
        if (j.contains("axes")) {
            // Left empty when "axes" is absent, so a step that says nothing about overrides
            // differs from one that sets them.
            s.overrides = replay::ParseAxes(j["axes"], path + "/axes", bad, why);
            if (!s.overrides) throw Bad{bad, why};
        }
        if (j.contains("screen")) {
            const Json& screen = j["screen"];
            // The size is checked before the elements are indexed, and their type before they are
            // read as integers.
            if (!screen.is_array() || screen.size() != 2 || !screen[0].is_number_integer() ||
                !screen[1].is_number_integer() || screen[0].get<int>() < 1 || screen[1].get<int>() < 1)
                throw Bad{path + "/screen", "expected [width, height] in pixels"};
            s.screenWidth = screen[0].get<int>();
            s.screenHeight = screen[1].get<int>();
        }
    } else if (j.contains("quit")) {
        allow({"quit"});
        s.kind = Step::Kind::Quit;
        // Only the JSON value true matches; 1 and "true" are refused.
        if (j["quit"] != true) throw Bad{path + "/quit", "expected true"};
    } else {
        // The check at the top guarantees at least one key, so begin() is valid. Keys are sorted,
        // so the one named is the first alphabetically, not the first written.
        throw Bad{path + "/" + j.begin().key(), "unknown step"};
    }
    // Parsed only to find mistakes before the run starts; the result is dropped and the step keeps
    // the text. Only "until" and "expect" fill the condition, which is why two paths are enough.
    if (!s.condition.empty()) {
        std::string why;
        if (!Condition::Parse(s.condition, why))
            throw Bad{path + (s.kind == Step::Kind::Until ? "/until" : "/expect"), why};
    }
    return s;
}

}  // namespace

// `file` serves as a label for messages and as the scenario's file name; nothing is read from it
// here.
std::optional<Scenario> ParseScenarioText(const std::string& text, const std::string& file, std::string& error) {
    Json doc;
    if (!engine::ParseJsonText(text, file, doc, error)) return std::nullopt;
    try {
        if (!doc.is_object()) throw Bad{"", "a scenario is a JSON object"};
        Scenario sc;
        sc.file = file;
        // Unknown names are refused before any value is read, so a misspelt optional field cannot
        // quietly leave its default in force.
        for (auto& [k, v] : doc.items())
            if (k != "seed" && k != "frameTime" && k != "store" && k != "config" && k != "dataFolder" &&
                k != "physics" && k != "steps")
                throw Bad{"/" + k, "unknown field"};
        if (doc.contains("seed")) {
            // Compared in 64 bits before narrowing, so a seed that is too large is refused and not
            // cut down to another seed.
            if (!doc["seed"].is_number_unsigned() || doc["seed"].get<uint64_t>() > UINT_MAX)
                throw Bad{"/seed", "expected a whole number from 0 to " + std::to_string(UINT_MAX)};
            sc.seed = doc["seed"].get<unsigned>();
        }
        if (doc.contains("frameTime")) sc.frameTime = Number(doc["frameTime"], "/frameTime", true);
        if (doc.contains("store")) {
            if (!doc["store"].is_object()) throw Bad{"/store", "expected an object of keys and values"};
            for (auto& [k, v] : doc["store"].items()) {
                // Booleans, null, lists and nested objects are refused: a stored value is a number
                // or a text.
                if (!v.is_number() && !v.is_string()) throw Bad{"/store/" + k, "expected a number or a text"};
                // The store keeps 32-bit ints and floats.
                if (v.is_number_integer() &&
                    (v.is_number_unsigned() ? v.get<uint64_t>() > INT32_MAX : v.get<int64_t>() < INT32_MIN))
                    throw Bad{"/store/" + k,
                              "expected a whole number from " + std::to_string(INT32_MIN) + " to " +
                                  std::to_string(INT32_MAX) + ", got " + Describe(v)};
                // As for drag distances, a value beyond the float range, such as 1e39, is refused
                // before it can be narrowed.
                if (v.is_number_float() && !(std::fabs(v.get<double>()) <= FLT_MAX))
                    throw Bad{"/store/" + k, "expected a number a float holds, got " + Describe(v)};
            }
            sc.store = doc["store"];
        }
        if (doc.contains("config")) {
            if (!doc["config"].is_object()) throw Bad{"/config", "expected an object of configuration fields"};
            // Only the outer shape is checked here; the names and values of the fields are copied
            // as they stand.
            sc.config = doc["config"];
        }
        if (doc.contains("dataFolder")) {
            const Json& folder = doc["dataFolder"];
            // A value that is not a text equals neither word, so it gets the same message without
            // a separate type check.
            if (folder != "temporary" && folder != "player")
                throw Bad{"/dataFolder", "expected \"temporary\" or \"player\""};
            sc.playerDataFolder = folder == "player";
        }
        if (doc.contains("physics")) {
            if (!doc["physics"].is_string()) throw Bad{"/physics", "expected the text of a physics fingerprint"};
            sc.physics = doc["physics"].get<std::string>();
        }
        // The one required field. An empty list is accepted and gives a scenario without steps.
        if (!doc.contains("steps") || !doc["steps"].is_array()) throw Bad{"/steps", "expected a list of steps"};
        // Indices in error paths count from 0, so "/steps/2" is the third step.
        for (size_t i = 0; i < doc["steps"].size(); ++i)
            sc.steps.push_back(ParseStep(doc["steps"][i], "/steps/" + std::to_string(i)));
        return sc;
    } catch (const Bad& b) {
        // A bad third step reads like "run.json: /steps/2/wait: expected a number, got ...".
        error = file + ": " + (b.path.empty() ? "/" : b.path) + ": " + b.message;
        return std::nullopt;
    } catch (const std::exception& e) {
        // A value of a type no check above expected: refused like any other bad value.
        error = file + ": cannot be read: " + e.what();
        return std::nullopt;
    }
}

std::optional<Scenario> ParseScenario(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    // An empty file sets the failure bit on `text`, not on `in`, so it passes here and is left to
    // the JSON parser to judge.
    if (!in || in.bad()) {
        error = file + ": cannot be read";
        return std::nullopt;
    }
    return ParseScenarioText(text.str(), file, error);
}

}  // namespace scenario
