/*
 * Plays a list of steps against the live scene, spread over as many frames as they need.
 * BeforeFrame first ends the previous frame's key presses and tap, then calls RunStep for the
 * current step and goes on to the next until one asks for another frame. RunStep turns steps into
 * pointer, key and axis input, and answers conditions through Read. The position between calls
 * lives in _index, _phase, _stepStart and _stepFrames. An error goes through Fail, which ends the
 * run and makes the exit code 1.
 */
#include "app/scenario/scenario_runner.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/camera/camera.h"
#include "engine/common/log.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene.h"
#include "engine/storage/save_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace scenario {
namespace {

using engine::Vec2;

// The names go into the journal's step events. "?" is reached only by a value that matches no
// case.
const char* StepName(Step::Kind k) {
    switch (k) {
        case Step::Kind::Wait: return "wait";
        case Step::Kind::Frames: return "frames";
        case Step::Kind::Tap: return "tap";
        case Step::Kind::Down: return "down";
        case Step::Kind::Up: return "up";
        case Step::Kind::Hold: return "hold";
        case Step::Kind::Drag: return "drag";
        case Step::Kind::Axis: return "axis";
        case Step::Kind::Key: return "key";
        case Step::Kind::Until: return "until";
        case Step::Kind::Expect: return "expect";
        case Step::Kind::Screenshot: return "screenshot";
        case Step::Kind::Pause: return "pause";
        case Step::Kind::Quit: return "quit";
        case Step::Kind::Input: return "input";
        case Step::Kind::FrameTime: return "frameTime";
    }
    return "?";
}

// Matching ignores case and tries the aliases before the engine's own key names, so "ESC" becomes
// "esc" and gives Escape. A name found in neither gives Unknown, which the Key step reports as a
// failure.
engine::Key KeyByName(const std::string& name) {
    std::string lower;
    // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
    // text, hence the cast to unsigned char first.
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::pair<const char*, engine::Key> aliases[] = {
        {"left", engine::Key::LeftArrow}, {"right", engine::Key::RightArrow}, {"up", engine::Key::UpArrow},
        {"down", engine::Key::DownArrow}, {"enter", engine::Key::Return},     {"esc", engine::Key::Escape}};
    for (auto& [alias, key] : aliases)
        if (lower == alias) return key;
    for (int k = 1; k < static_cast<int>(engine::Key::Count); ++k) {
        std::string keyName = engine::KeyName(static_cast<engine::Key>(k));
        std::string keyLower;
        for (char c : keyName) keyLower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (keyLower == lower) return static_cast<engine::Key>(k);
    }
    return engine::Key::Unknown;
}

// Screen pixels per reference pixel of the 1248 x 2688 portrait layout (letterboxed).
float ReferenceScale() { return std::min(engine::Screen::width() / 1248.0f, engine::Screen::height() / 2688.0f); }

// Walks depth first, parents before children. An object about to be destroyed takes its whole
// subtree out of the search, even children not marked themselves.
void Collect(engine::SceneObject* o, std::vector<engine::SceneObject*>& out) {
    if (o->destroyRequested()) return;
    out.push_back(o);
    for (auto& c : o->children()) Collect(c.get(), out);
}

// Whether the object's path ("Root/.../Name") ends with `tail` at a name boundary. Compared name
// by name up the parents: conditions look objects up every frame, and building every object's
// path for that cost more than the frame they measure.
bool PathEndsWith(const engine::SceneObject* o, std::string_view tail) {
    // For the tail "Panel/Button" the first pass compares "Button" with the object and the second
    // "Panel" with its parent. "nel/Button" fails because whole names are compared. Running out of
    // parents before the tail is used up also gives false.
    for (;;) {
        const size_t slash = tail.rfind('/');
        const std::string_view last = slash == std::string_view::npos ? tail : tail.substr(slash + 1);
        if (!o || o->name != last) return false;
        if (slash == std::string_view::npos) return true;
        tail = tail.substr(0, slash);
        o = o->parent();
    }
}

}  // namespace

ScenarioRunner::ScenarioRunner(Scenario scenario, Journal& journal)
    : _scenario(std::move(scenario)), _journal(journal) {}

void ScenarioRunner::SeedStore(engine::SaveStore& store) const {
    for (auto& [key, v] : _scenario.store.items()) {
        // The JSON type picks the store type: 5 is seeded as an int and 5.0 as a float. The
        // integer test has to come first, since is_number() is true for integers too.
        if (v.is_number_integer()) store.SetInt(key, v.get<int32_t>());
        else if (v.is_number()) store.SetFloat(key, v.get<float>());
        else store.SetString(key, v.get<std::string>());
    }
}

// Sets _done together with _failed, so BeforeFrame returns false in the same call. _index has not
// moved on yet, so the journal and the log both name the step that failed.
void ScenarioRunner::Fail(const std::string& why) {
    _failed = true;
    _done = true;
    _journal.Write("step", {{"index", _index}, {"what", "failed: " + why}});
    engine::Log::Error("scenario " + _scenario.file + ": step " + std::to_string(_index) + ": " + why);
}

// Succeeds only when exactly one object matches. No match and several matches both return null and
// differ only in `why`, which lists the full path of every candidate so that the scenario can use
// a longer tail.
engine::SceneObject* ScenarioRunner::FindObject(engine::Scene& scene, const std::string& tail, bool activeOnly,
                                                std::string& why) {
    std::vector<engine::SceneObject*> all;
    for (auto& r : scene.roots()) Collect(r.get(), all);
    std::vector<engine::SceneObject*> found;
    for (auto* o : all)
        if ((!activeOnly || o->activeInHierarchy()) && PathEndsWith(o, tail)) found.push_back(o);
    if (found.size() == 1) return found.front();
    if (found.empty()) {
        why = "no " + std::string(activeOnly ? "active " : "") + "object whose path ends with \"" + tail + "\"";
        return nullptr;
    }
    // Read's "exists" recognises several matches by the word "ambiguous" in this text, so the two
    // have to change together.
    why = "\"" + tail + "\" is ambiguous: ";
    for (size_t i = 0; i < found.size(); ++i) why += (i ? ", " : "") + found[i]->Path();
    return nullptr;
}

// Only active objects can be pointed at. A RectTransform is tried before the main camera, so a
// widget is placed by the UI layout and not by its transform.
std::optional<Vec2> ScenarioRunner::ScreenPoint(engine::Scene& scene, const std::string& tail, std::string& why) {
    engine::SceneObject* o = FindObject(scene, tail, true, why);
    if (!o) return std::nullopt;
    if (auto* rect = o->GetComponent<engine::RectTransform>()) {
        // Lay the UI out first: a widget shown this frame has no place until then. UI space has y
        // up from the bottom, pointers y down from the top.
        engine::UiSystem::Of(scene).Layout();
        return engine::EventSystem::UiToInput(rect->ScreenCenter());
    }
    if (engine::Camera* cam = engine::Camera::main()) {
        engine::Vec3 p = cam->WorldToScreenPoint(o->transform().position());
        return Vec2{p.x, p.y};
    }
    why = o->Path() + " is neither a widget nor seen by a camera";
    return std::nullopt;
}

// The phase travels as an int, which keeps PointerPhase out of the class declaration. Callers cast
// to int and this casts back.
void ScenarioRunner::Finger(engine::Scene& scene, int64_t id, int phase, Vec2 at) {
    engine::Input::Of(scene).InjectPointer(id, static_cast<engine::PointerPhase>(phase), at);
}

// Names are resolved in a fixed order: an exact probe name, then "store.", then "kind:path". A
// probe therefore hides a built-in value of the same name. Numbers come back as double and yes/no
// answers as the strings "true" and "false". An empty result means the value could not be read and
// `why` says so.
std::optional<Value> ScenarioRunner::Read(engine::Scene& scene, const std::string& left, std::string& why) {
    if (auto it = _probes.find(left); it != _probes.end()) {
        auto v = it->second();
        if (!v) why = left + " cannot be read now";
        return v;
    }
    // rfind with position 0 tests only the start of the string. "store.coins" leaves the key
    // "coins".
    if (left.rfind("store.", 0) == 0) {
        std::string key = left.substr(6);
        for (auto& [k, v] : engine::SaveStore::Current().Entries()) {
            if (k != key) continue;
            if (auto* i = std::get_if<int32_t>(&v)) return Value(static_cast<double>(*i));
            if (auto* f = std::get_if<float>(&v)) return Value(static_cast<double>(*f));
            return Value(std::get<std::string>(v));
        }
        why = "the store has no key \"" + key + "\"";
        return std::nullopt;
    }
    // Splits at the first colon, so "text:Panel/Title" gives "text" and "Panel/Title", and any
    // later colon stays in the path.
    auto colon = left.find(':');
    if (colon != std::string::npos) {
        std::string what = left.substr(0, colon), path = left.substr(colon + 1);
        // Asked before the object lookup, because the key of a game value such as "unlocked:Drone"
        // need not be the path of an object.
        if (auto it = _keyedProbes.find(what); it != _keyedProbes.end()) return it->second(path, why);
        std::string lookupWhy;
        // Inactive objects are included, otherwise "active:" could never answer "false".
        engine::SceneObject* o = FindObject(scene, path, false, lookupWhy);
        if (what == "exists") {
            // For this kind a failed lookup is an answer and not an error, which is why its
            // message is kept in lookupWhy and not in `why`. Several matches count as existing.
            bool ambiguous = !o && lookupWhy.find("ambiguous") != std::string::npos;
            return Value(std::string(o || ambiguous ? "true" : "false"));
        }
        // The kinds below need exactly one object. This check comes before the kind is recognised,
        // so an unknown kind with a missing object reports the lookup failure, and only one with a
        // found object reaches "unknown value".
        if (!o) {
            why = lookupWhy;
            return std::nullopt;
        }
        if (what == "active") return Value(std::string(o->activeInHierarchy() ? "true" : "false"));
        if (what == "text") {
            if (auto* t = o->GetComponent<engine::Text>()) return Value(t->text);
            why = o->Path() + " has no text";
            return std::nullopt;
        }
        if (what == "fill") {
            if (auto* i = o->GetComponent<engine::Image>()) return Value(static_cast<double>(i->fillAmount));
            why = o->Path() + " has no image";
            return std::nullopt;
        }
        if (what == "x") return Value(static_cast<double>(o->transform().position().x));
        if (what == "y") return Value(static_cast<double>(o->transform().position().y));
    }
    why = "unknown value \"" + left + "\"";
    return std::nullopt;
}

// Call once per frame with a clock that does not run backwards, since waits are measured as
// differences of `now`. After the end it returns false without touching the input again.
bool ScenarioRunner::BeforeFrame(engine::Scene& scene, double now) {
    if (_done) return false;
    engine::Input& input = engine::Input::Of(scene);
    // Presses of the previous frame end now: a key press and a tap each last one frame.
    for (int k : _keysToRelease) input.ReleaseKey(static_cast<engine::Key>(k));
    _keysToRelease.clear();
    if (_tapToRelease) {
        Finger(scene, _tapToRelease->first, static_cast<int>(engine::PointerPhase::Up), _tapToRelease->second);
        _tapToRelease.reset();
        return true;  // the release gets a frame of its own before the next step
    }
    // Steps that finish at once share a frame: an axis step, a key step and a wait in a row all
    // begin in the same call. The _done test is needed for Quit, which reports its step as
    // finished but must stop the ones after it.
    while (_index < _scenario.steps.size() && !_done) {
        const Step& step = _scenario.steps[_index];
        if (_phase == Phase::Begin) {
            // Timing starts at the frame in which the step begins. _stepFrames is 0 for the step's
            // first run, which Hold and Drag use to know when to press.
            _stepStart = now;
            _stepFrames = 0;
            _phase = Phase::Running;
            _journal.Write("step", {{"index", _index}, {"what", StepName(step.kind)}, {"step", step.source}});
        }
        // False means either that the step needs another frame or that it failed; _done tells the
        // two apart.
        if (!RunStep(scene, step, now)) {
            ++_stepFrames;
            return !_done;
        }
        ++_index;
        _phase = Phase::Begin;
        // A tap's step is already over, but the game must run one frame with the finger down
        // before the release.
        if (_tapToRelease) return true;
    }
    _done = true;
    return false;
}

// Called again with the same step every frame until it returns true. A case that lasts longer than
// one frame finds out where it is from `elapsed` and _stepFrames, so it must not repeat its
// opening action.
bool ScenarioRunner::RunStep(engine::Scene& scene, const Step& step, double now) {
    engine::Input& input = engine::Input::Of(scene);
    double elapsed = now - _stepStart;
    std::string why;
    switch (step.kind) {
        // The small tolerance absorbs rounding in summed frame times. Ten frames of 0.1 s add up
        // to 0.9999999999999999, and without it a wait of 1 s would take an eleventh frame.
        case Step::Kind::Wait: return elapsed + 1e-9 >= step.seconds;
        // With frames = 3 this is false at counts 0, 1 and 2 and true at 3, so the next step
        // starts three frames later. Zero frames pass at once.
        case Step::Kind::Frames: return _stepFrames >= step.frames;
        case Step::Kind::Tap: {
            auto at = ScreenPoint(scene, step.path, why);
            if (!at) {
                Fail(why);
                return false;
            }
            // Finger ids only count up and are not reused, so a new press cannot be taken for an
            // earlier finger.
            int64_t id = _nextFinger++;
            Finger(scene, id, static_cast<int>(engine::PointerPhase::Down), *at);
            // The position is kept with the id so that the release lands where the press did, even
            // if the widget moves during the frame between.
            _tapToRelease = std::make_pair(id, *at);
            _journal.Write("tap", {{"path", step.path}});
            return true;
        }
        case Step::Kind::Down: {
            auto at = ScreenPoint(scene, step.path, why);
            if (!at) {
                Fail(why);
                return false;
            }
            // The lookup above runs first, so pressing a held path again still fails when its
            // object is gone or inactive.
            if (_fingers.count(step.path)) return true;  // already held
            int64_t id = _nextFinger++;
            _fingers[step.path] = id;
            Finger(scene, id, static_cast<int>(engine::PointerPhase::Down), *at);
            return true;
        }
        case Step::Kind::Up: {
            // Fingers are found by the path's text and not by the object. Up must spell the path
            // exactly as Down did: "Panel/Button" and "Button" are two entries. The object itself
            // may have disappeared by now.
            auto it = _fingers.find(step.path);
            if (it == _fingers.end()) {
                Fail("\"" + step.path + "\" is not held down");
                return false;
            }
            // The finger is lifted where the input last saw it, not where the object is now.
            const engine::Touch* t = input.FindTouch(it->second);
            Finger(scene, it->second, static_cast<int>(engine::PointerPhase::Up), t ? t->position : Vec2{});
            _fingers.erase(it);
            return true;
        }
        case Step::Kind::Hold: {
            // The press always gets a frame of its own, so a hold of 0 seconds still lasts one
            // frame.
            if (_stepFrames == 0) {
                auto at = ScreenPoint(scene, step.path, why);
                if (!at) {
                    Fail(why);
                    return false;
                }
                _fingers[step.path] = _nextFinger++;
                Finger(scene, _fingers[step.path], static_cast<int>(engine::PointerPhase::Down), *at);
                return false;
            }
            if (elapsed + 1e-9 < step.seconds) return false;
            int64_t id = _fingers[step.path];
            const engine::Touch* t = input.FindTouch(id);
            Finger(scene, id, static_cast<int>(engine::PointerPhase::Up), t ? t->position : Vec2{});
            _fingers.erase(step.path);
            return true;
        }
        case Step::Kind::Drag: {
            // Drag distances are in reference pixels. On a 624 x 1344 screen the scale is 0.5, so
            // dx 100 and dy 40 become a delta of {50, -20}.
            float scale = ReferenceScale();
            // Screen y grows downwards; scenario dy is upwards like the layout's.
            Vec2 delta{step.dx * scale, -step.dy * scale};
            if (_stepFrames == 0) {
                auto at = ScreenPoint(scene, step.path, why);
                if (!at) {
                    Fail(why);
                    return false;
                }
                // Later positions are measured from this fixed start. Asking for the object's
                // position again would add the offset twice for anything that follows the finger.
                _dragStart = *at;
                _fingers[step.path] = _nextFinger++;
                Finger(scene, _fingers[step.path], static_cast<int>(engine::PointerPhase::Down), *at);
                return false;
            }
            int64_t id = _fingers[step.path];
            // The fraction of the path covered: 0.2 s into a 0.5 s drag gives 0.4. Clamping to 1
            // makes a late frame end exactly on the target, and a duration of 0 skips the division
            // and jumps there on the second frame.
            double k = step.seconds > 0 ? std::min(1.0, elapsed / step.seconds) : 1.0;
            Vec2 at = _dragStart + delta * static_cast<float>(k);
            Finger(scene, id, static_cast<int>(engine::PointerPhase::Move), at);
            if (k < 1.0) return false;
            // Lifted at the same point as the last move, so the release adds no travel of its own.
            Finger(scene, id, static_cast<int>(engine::PointerPhase::Up), at);
            _fingers.erase(step.path);
            return true;
        }
        case Step::Kind::Axis:
            for (auto& [name, value] : step.axes) {
                // Zero removes the override instead of pinning the axis at zero. The step's end
                // clears nothing, so a scenario lets go of an axis with a later step.
                if (value == 0) input.ClearAxisOverride(name);
                else input.SetAxisOverride(name, value);
            }
            return true;
        case Step::Kind::Key: {
            engine::Key key = KeyByName(step.key);
            if (key == engine::Key::Unknown) {
                Fail("unknown key \"" + step.key + "\"");
                return false;
            }
            input.PressKey(key);
            // The release waits for the next BeforeFrame. The step itself is over now, so two key
            // steps in a row are pressed together in one frame.
            _keysToRelease.push_back(static_cast<int>(key));
            return true;
        }
        case Step::Kind::Until:
        case Step::Kind::Expect: {
            std::string cwhy;
            auto cond = Condition::Parse(step.condition, cwhy);
            auto reader = [&](const std::string& left, std::string& w) { return Read(scene, left, w); };
            Condition::Result r = cond->Evaluate(reader);
            if (step.kind == Step::Kind::Until) {
                // The condition is tested before the deadline, so one that becomes true in the
                // very last frame still passes. Only a timeout writes an "expect" event.
                if (r.ok) return true;
                if (elapsed + 1e-9 >= step.seconds) {
                    _journal.Write("expect", {{"ok", false}, {"text", step.condition}, {"actual", r.actual}});
                    Fail("timed out after " + std::to_string(step.seconds) + " s waiting for " + step.condition + " (" +
                         r.actual + ")");
                }
                return false;
            }
            // Journaled before Fail, so a failing expectation shows the actual value first and the
            // failed step after it.
            _journal.Write("expect", {{"ok", r.ok}, {"text", step.condition}, {"actual", r.actual}});
            if (!r.ok) Fail("expected " + step.condition + ", was " + r.actual);
            return r.ok;
        }
        case Step::Kind::Screenshot: {
            std::string error;
            std::optional<std::filesystem::path> file;
            if (!_output) error = "no output folder";
            else file = _output->Resolve(step.file, error);
            // `file` stays empty when there is no output folder or the name is refused, and the
            // short circuit then keeps it from being dereferenced. `error` holds the reason from
            // whichever stage stopped.
            if (!file || !engine::RenderSystem::Of(scene).SaveScreenshot(file->string(), &error)) {
                Fail("screenshot " + step.file + " not saved: " + error);
                return false;
            }
            engine::Log::Info("scenario screenshot saved to " + file->string());
            return true;
        }
        case Step::Kind::Pause:
            // Only a change is passed on, so a repeated pause step does not notify the scene and
            // the store twice.
            if (_paused != step.flag) {
                _paused = step.flag;
                scene.Pause(step.flag);
                engine::SaveStore::Current().OnPause(step.flag);
            }
            return true;
        // The exit code stays 0, because _failed is not touched.
        case Step::Kind::Quit: _done = true; return true;
        // Holds for all following frames until another frameTime step. A value of 0 brings back
        // the caller's fallback.
        case Step::Kind::FrameTime: _frameTime = step.seconds; return true;
        case Step::Kind::Input: {
            // Pointer positions taken on another screen size land on the same spot of this one.
            Vec2 scale{1, 1};
            if (step.screenWidth > 0 && step.screenHeight > 0)
                scale = {static_cast<float>(engine::Screen::width()) / static_cast<float>(step.screenWidth),
                         static_cast<float>(engine::Screen::height()) / static_cast<float>(step.screenHeight)};
            // Each change is copied because the step is const and its recorded values must stay as
            // they were. Width and height scale separately: x = 200 taken on a screen 1000 wide
            // becomes 100 on one 500 wide.
            for (engine::Input::Pending change : step.changes) {
                if (change.change == engine::Input::Change::Pointer) {
                    change.pointer.position = {change.pointer.position.x * scale.x,
                                               change.pointer.position.y * scale.y};
                    change.pointer.delta = {change.pointer.delta.x * scale.x, change.pointer.delta.y * scale.y};
                } else if (change.change == engine::Input::Change::Mouse) {
                    change.value = {change.value.x * scale.x, change.value.y * scale.y};
                }
                input.Requeue(change);
            }
            // No overrides at all leaves both axes as they are, while an empty entry for one axis
            // clears that axis.
            if (step.overrides) {
                const char* names[] = {"Horizontal", "Vertical"};
                for (size_t i = 0; i < 2; ++i) {
                    if ((*step.overrides)[i]) input.SetAxisOverride(names[i], *(*step.overrides)[i]);
                    else input.ClearAxisOverride(names[i]);
                }
            }
            return true;
        }
    }
    return true;
}

void ScenarioRunner::WriteEnd(engine::Scene& scene) {
    // std::visit below writes each entry with its own type, so integers, floats and strings stay
    // distinct in the journal.
    Journal::Fields store = Journal::Fields::object();
    // Not a structured binding: clang 14 (the fuzz build) cannot capture one in a lambda.
    for (auto& entry : engine::SaveStore::Current().Entries())
        std::visit([&](auto& x) { store[entry.first] = x; }, entry.second);
    // Goes through Read, so the event reports what a condition would have seen. A value that
    // cannot be read becomes JSON null and does not fail the run.
    auto probe = [&](const char* name) -> Journal::Fields {
        std::string why;
        auto v = Read(scene, name, why);
        if (!v) return nullptr;
        if (auto* d = std::get_if<double>(&*v)) return *d;
        return std::get<std::string>(*v);
    };
    _journal.Write("end",
                   {{"state", probe("state")},
                    {"level", probe("level")},
                    {"coins", probe("coins")},
                    {"store", store},
                    {"exitCode", exitCode()}});
}

}  // namespace scenario
