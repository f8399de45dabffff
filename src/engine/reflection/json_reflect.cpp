/*
 * Moves reflected fields between objects and JSON. JsonReader looks each field up by name, leaves
 * it alone when the key is absent, and otherwise converts it or adds an error to the shared
 * LoadContext and carries on, so that one load can report several faults. Records and list
 * elements get nested readers that extend the JSON path. ReportUnknown has to run after the fields
 * are visited, because it reports the keys that no Field call asked for. JsonWriter goes the other
 * way, and DumpFields applies it to one component.
 */
#include "engine/reflection/json_reflect.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/common/event.h"
#include "engine/reflection/json_parse.h"
#include "engine/reflection/operations.h"
#include "engine/reflection/type_registry.h"
#include "engine/resources/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {

std::string Describe(const Json& v) { return DescribeJson(v); }

// A JSON number that a float holds without becoming infinite (1e39 does not fit).
bool ToFloat(const Json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
    out = static_cast<float>(d);
    return true;
}

// A JSON number that is a whole number in int's range (2.0 counts, 2.5 and 1e10 do not).
bool ToInt(const Json& v, int& out) {
    // Unsigned values are tested first because is_number_integer is true for them as well, and
    // reading 18446744073709551615 as int64_t would give -1, which would pass the range test
    // below.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(INT_MAX)) return false;
        out = static_cast<int>(v.get<uint64_t>());
        return true;
    }
    if (v.is_number_integer()) {
        int64_t i = v.get<int64_t>();
        if (i < INT_MIN || i > INT_MAX) return false;
        out = static_cast<int>(i);
        return true;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // The range is tested before the cast, which is undefined for values int cannot hold.
        // Written as a negation, the test also refuses NaN.
        if (!(d >= INT_MIN && d <= INT_MAX) || d != std::floor(d)) return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

// Reads an array of minCount to maxCount numbers, or an object with the keys x, y, z and w up to
// maxCount. Keys missing from an object leave their slot in `out` as the caller preset it. A
// failure can leave `out` half written, so callers pass a temporary array and use it only on
// success.
bool ReadFloats(const Json& v, float* out, size_t minCount, size_t maxCount) {
    if (v.is_array()) {
        if (v.size() < minCount || v.size() > maxCount) return false;
        for (size_t i = 0; i < v.size(); ++i) {
            if (!ToFloat(v[i], out[i])) return false;
        }
        return true;
    }
    if (v.is_object()) {
        static const char* keys[] = {"x", "y", "z", "w"};
        size_t n = 0;
        for (size_t i = 0; i < maxCount; ++i) {
            auto it = v.find(keys[i]);
            if (it == v.end()) continue;
            if (!ToFloat(*it, out[i])) return false;
            ++n;
        }
        // Each key of the object must have been used: with maxCount 2, {"x": 1, "z": 2} matches
        // one key out of two and is refused, as is an empty object.
        return n == v.size() && n >= 1;
    }
    return false;
}

bool ParseHexColor(const std::string& s, Color& c) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    // Alpha starts at 255, so the short form is opaque: "#FF8000" gives about (1, 0.502, 0, 1).
    unsigned r, g, b, a = 255;
    if (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) != 3) return false;
    if (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) != 4) return false;
    c = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return true;
}

// Whole and fractional notation stay apart: 2 becomes an int and 2.0 a float. `ok` turns false for
// a number out of range and for an array or object, while null is accepted as no argument.
Argument JsonToArgument(const Json& v, bool& ok) {
    ok = true;
    if (v.is_boolean()) return v.get<bool>();
    int i = 0;
    float f = 0;
    if (v.is_number_integer()) {
        ok = ToInt(v, i);
        return i;
    }
    if (v.is_number()) {
        ok = ToFloat(v, f);
        return f;
    }
    if (v.is_string()) return v.get<std::string>();
    ok = v.is_null();
    return std::monostate{};
}

}  // namespace

void LoadContext::Error(const std::string& jsonPath, const std::string& message) {
    // An empty path means the document itself and is shown as "/".
    errors.push_back(file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + message);
}

bool LoadContext::ReadVersion(const Json& doc) {
    // A document without a version, or one that is not an object, counts as version 1. This has to
    // run before the fields are read, because ReadSceneReference decides by the version stored
    // here.
    version = 1;
    auto v = doc.is_object() ? doc.find("version") : doc.end();
    if (!doc.is_object() || v == doc.end()) return true;
    if (!v->is_number_integer() || v->get<int>() < 1) {
        Error("/version", "expected a format version (a whole number from 1), got " + Describe(*v));
        return false;
    }
    if (v->get<int>() > kContentFormatVersion) {
        Error("/version",
              "written for content format version " + std::to_string(v->get<int>()) +
                  "; this build reads versions up to " + std::to_string(kContentFormatVersion));
        return false;
    }
    version = v->get<int>();
    return true;
}

JsonReader::JsonReader(const Json& value, std::string jsonPath, LoadContext& ctx)
    : _value(value), _path(std::move(jsonPath)), _ctx(ctx) {}

const Json* JsonReader::Lookup(const char* name, std::string& path) {
    // The empty name stands for the reader's whole value, which lets a bare number or text in a
    // list be read without a key.
    if (!name[0]) {
        path = _path;
        return &_value;
    }
    // Marked as seen even when the key is absent or its value turns out bad, so that a field with
    // a wrong value is not reported a second time as unknown.
    _seen.insert(name);
    path = _path + "/" + name;
    if (!_value.is_object()) return nullptr;
    auto it = _value.find(name);
    return it == _value.end() ? nullptr : &*it;
}

void JsonReader::Bad(const std::string& path, const std::string& expected, const Json& got) {
    _ctx.Error(path, "expected " + expected + ", got " + Describe(got));
}

// `ignored` lists keys that are allowed although no Field call reads them. A value that is not an
// object has no keys to report.
void JsonReader::ReportUnknown(std::initializer_list<const char*> ignored) {
    if (!_value.is_object()) return;
    for (auto& [key, val] : _value.items()) {
        if (_seen.count(key)) continue;
        bool skip = false;
        for (const char* i : ignored) skip |= key == i;
        if (!skip) _ctx.Error(_path + "/" + key, "unknown field");
    }
}

void JsonReader::Field(const char* name, bool& v) {
    std::string p;
    if (const Json* j = Lookup(name, p)) {
        int i = -1;
        // Besides true and false, the integers 0 and 1 are accepted; 1.0 and 2 are errors.
        if (j->is_boolean()) v = j->get<bool>();
        else if (j->is_number_integer() && ToInt(*j, i) && (i == 0 || i == 1)) v = i == 1;
        else Bad(p, "true or false", *j);
    }
}

void JsonReader::Field(const char* name, int& v) {
    std::string p;
    if (const Json* j = Lookup(name, p)) {
        if (ToInt(*j, v)) return;
        // Tells a whole number outside int's range from a fraction: 1e10 gets the message with the
        // limits, 2.5 only "an integer". In both cases v is unchanged, since ToInt writes only on
        // success.
        if (j->is_number() && j->get<double>() == std::floor(j->get<double>()))
            Bad(p, "an integer from " + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX), *j);
        else Bad(p, "an integer", *j);
    }
}

void JsonReader::Field(const char* name, float& v) {
    std::string p;
    if (const Json* j = Lookup(name, p)) {
        if (!ToFloat(*j, v)) Bad(p, "a finite number", *j);
    }
}

void JsonReader::Field(const char* name, double& v) {
    std::string p;
    if (const Json* j = Lookup(name, p)) {
        if (j->is_number()) v = j->get<double>();
        else Bad(p, "a number", *j);
    }
}

void JsonReader::Field(const char* name, std::string& v) {
    std::string p;
    if (const Json* j = Lookup(name, p)) {
        if (j->is_string()) v = j->get<std::string>();
        else Bad(p, "a text", *j);
    }
}

void JsonReader::Field(const char* name, Vec2& v) {
    std::string p;
    if (const Json* j = Lookup(name, p)) {
        // Preset with the current value for the object form: {"y": 3} applied to (1, 2) gives (1,
        // 3).
        float f[2] = {v.x, v.y};
        if (ReadFloats(*j, f, 2, 2)) v = {f[0], f[1]};
        else Bad(p, "[x, y]", *j);
    }
}

void JsonReader::Field(const char* name, Vec3& v) {
    std::string p;
    if (const Json* j = Lookup(name, p)) {
        // Unlike x and y, z starts at 0 instead of its old value, so [x, y] puts the vector at z =
        // 0.
        float f[3] = {v.x, v.y, 0};
        if (ReadFloats(*j, f, 2, 3)) v = {f[0], f[1], f[2]};
        else Bad(p, "[x, y] or [x, y, z]", *j);
    }
}

void JsonReader::Field(const char* name, Quat& v) {
    std::string p;
    if (const Json* j = Lookup(name, p)) {
        // The shape of the value picks the meaning: a number is one angle, an array of three is
        // Euler degrees, and an array of four or an object holds the components themselves.
        // Components missing from an object come from the identity (0, 0, 0, 1), and the result is
        // normalised.
        float f[4] = {0, 0, 0, 1};
        if (j->is_number() && ToFloat(*j, f[0])) v = Quat::FromZ(f[0]);  // degrees about z, the side-view case
        else if (j->is_array() && j->size() == 3 && ReadFloats(*j, f, 3, 3)) v = Quat::Euler(f[0], f[1], f[2]);
        else if (ReadFloats(*j, f, 4, 4)) v = Quat{f[0], f[1], f[2], f[3]}.Normalized();
        else Bad(p, "an angle in degrees, [x, y, z] Euler degrees or [x, y, z, w]", *j);
    }
}

void JsonReader::Field(const char* name, Color& v) {
    std::string p;
    if (const Json* j = Lookup(name, p)) {
        float f[4] = {1, 1, 1, 1};
        // A text that is not a hex colour is no array either, so it ends in the error below. Three
        // numbers leave alpha at 1.
        if (j->is_string() && ParseHexColor(j->get<std::string>(), v)) return;
        if (j->is_array() && (j->size() == 3 || j->size() == 4) && ReadFloats(*j, f, 3, 4))
            v = {f[0], f[1], f[2], f[3]};
        else Bad(p, "\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)]", *j);
    }
}

void JsonReader::Field(const char* name, EnumAccess& e) {
    std::string p;
    const Json* j = Lookup(name, p);
    if (!j) return;
    int value = 0;
    if (j->is_number_integer() && ToInt(*j, value)) {
        // Only a value the type names: anything else is no member of the enum at all.
        bool named = e.Names().empty();
        for (auto& n : e.Names()) named |= n.value == value;
        if (named) {
            e.Set(value);
            return;
        }
    }
    if (j->is_string()) {
        // Names must match exactly, including case.
        for (auto& n : e.Names())
            if (j->get<std::string>() == n.name) {
                e.Set(n.value);
                return;
            }
    }
    std::string names;
    for (auto& n : e.Names()) names += (names.empty() ? "" : ", ") + std::string(n.name);
    Bad(p, names.empty() ? std::string("an integer") : "one of " + names, *j);
}

void JsonReader::Field(const char* name, RefBase& ref, const RefTypeInfo& info) {
    std::string p;
    const Json* j = Lookup(name, p);
    if (!j) return;
    // An explicit null clears the reference, whereas a missing key leaves it as it was.
    if (j->is_null()) {
        ref.Reset();
        return;
    }
    if (!j->is_string()) {
        Bad(p, "a reference path", *j);
        return;
    }
    if (!_ctx.resolveRef) {
        _ctx.Error(p, "references cannot be used here");
        return;
    }
    // A reference field needs an object that can be resolved during loading. An event binding can
    // keep the path as text instead, so only bindings take this form.
    if (j->get<std::string>().starts_with("/")) {
        _ctx.Error(p, "a scene reference (\"/...\") can only be the target of an event binding");
        return;
    }
    std::string error;
    // The resolver is given the field's type information along with the path. When it finds
    // nothing, its message is reported and the field keeps its former value.
    Object* target = _ctx.resolveRef(j->get<std::string>(), info, error);
    if (!target) _ctx.Error(p, error);
    else info.assign(ref, target);
}

void JsonReader::Field(const char* name, AssetAccess& asset) {
    std::string p;
    const Json* j = Lookup(name, p);
    if (!j) return;
    if (j->is_null()) {
        asset.Set(nullptr);
        return;
    }
    if (!j->is_string()) {
        Bad(p, "a resource path", *j);
        return;
    }
    // This message is the one reported when the context has no loader.
    std::string error = "assets cannot be loaded here";
    std::shared_ptr<Asset> loaded = _ctx.loadAsset ? _ctx.loadAsset(j->get<std::string>(), error) : nullptr;
    // Loading and type are checked separately: Set returns false when the loaded asset is of
    // another type than the field, and the error names both types.
    if (!loaded) _ctx.Error(p, error);
    else if (!asset.Set(loaded))
        _ctx.Error(p, "\"" + j->get<std::string>() + "\" is a " + loaded->TypeName() + ", not a " + asset.TypeName());
}

void JsonReader::Field(const char* name, ListAccess& list) {
    std::string p;
    const Json* j = Lookup(name, p);
    if (!j) return;
    if (!j->is_array()) {
        Bad(p, "a list", *j);
        return;
    }
    // The list takes the length of the JSON array. Each element gets its own reader, so a fault is
    // reported under its index, as in "paths/0/2", and the remaining elements are still read.
    list.Resize(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
        JsonReader element((*j)[i], p + "/" + std::to_string(i), _ctx);
        list.VisitElement(element, i);
    }
}

void JsonReader::Field(const char* name, RecordAccess& record) {
    std::string p;
    const Json* j = Lookup(name, p);
    if (!j) return;
    if (!j->is_object()) {
        Bad(p, "an object", *j);
        return;
    }
    JsonReader sub(*j, p, _ctx);
    // The record's fields are visited first so that the nested reader knows which keys were asked
    // for; only then can the leftovers be reported.
    record.Visit(sub);
    sub.ReportUnknown();
}

void JsonReader::Field(const char* name, BoundEventBase& event) {
    std::string p;
    const Json* j = Lookup(name, p);
    if (!j) return;
    if (!j->is_array()) {
        Bad(p, "a list of {\"target\", \"op\", \"arg\"} bindings", *j);
        return;
    }
    // The bindings in the file replace the ones already there. A faulty binding is reported and
    // skipped, and the others are kept.
    event.persistentCalls.clear();
    for (size_t i = 0; i < j->size(); ++i) {
        const Json& b = (*j)[i];
        std::string bp = p + "/" + std::to_string(i);
        // The order of these tests matters: `b` is const, and indexing a const JSON object with a
        // key it lacks is undefined, so contains has to come before each use of b["..."].
        if (!b.is_object() || !b.contains("target") || !b["target"].is_string() || !b.contains("op") ||
            !b["op"].is_string()) {
            Bad(bp, "{\"target\": path, \"op\": name, \"arg\": optional value}", b);
            continue;
        }
        for (auto& [key, val] : b.items())
            if (key != "target" && key != "op" && key != "arg") _ctx.Error(bp + "/" + key, "unknown field");
        PersistentCall call;
        call.operation = b["op"].get<std::string>();
        bool ok = true;
        if (b.contains("arg")) call.argument = JsonToArgument(b["arg"], ok);
        if (!ok) {
            Bad(bp + "/arg", "true, false, a number or a text", b["arg"]);
            continue;
        }
        const std::string& targetText = b["target"].get<std::string>();
        // A leading "/" means a target in the scene, which is stored as a path; any other text has
        // to resolve to an object right now.
        if (targetText.starts_with("/")) {
            if (ReadSceneReference(targetText, call, bp)) event.persistentCalls.push_back(std::move(call));
            continue;
        }
        std::string error;
        // Without a resolver `error` stays empty, and the fallback text below is used.
        Object* target = _ctx.resolveRef ? _ctx.resolveRef(targetText, detail::RefInfoOf<Object>(), error) : nullptr;
        if (!target) {
            _ctx.Error(bp + "/target", error.empty() ? "references cannot be used here" : error);
            continue;
        }
        // The operation must exist on the target now, not fail silently when the event fires.
        if (!AnswersOperation(target, call.operation)) {
            _ctx.Error(bp + "/op", "no operation \"" + call.operation + "\" on " + b["target"].get<std::string>());
            continue;
        }
        call.target.Set(target);
        event.persistentCalls.push_back(std::move(call));
    }
}

// Checks a scene target as far as the text allows and stores it in the call. Returns false after
// reporting an error, and the caller then drops the binding.
bool JsonReader::ReadSceneReference(const std::string& text, PersistentCall& call, const std::string& path) {
    if (_ctx.version < 2) {
        _ctx.Error(
            path + "/target",
            "scene references need content format version 2 (this file says " + std::to_string(_ctx.version) + ")");
        return false;
    }
    std::string type;
    if (size_t hash = text.find('#'); hash != std::string::npos) type = text.substr(hash + 1);
    // Refuses paths without a first name: "/", "/#Type" and "//Path".
    if (text.size() < 2 || text[1] == '#' || text[1] == '/') {
        _ctx.Error(path + "/target", "expected \"/Root/Path\" or \"/Root/Path#Type\", got \"" + text + "\"");
        return false;
    }
    // The target lives in the scene, not in this file: check what can be checked now, its type and
    // that the type declares the operation; whether it is there is known when the clone goes live.
    if (size_t open = type.find('['); open != std::string::npos) type.resize(open);
    if (!type.empty()) {
        const ComponentType* t = TypeRegistry::Get().FindComponent(type);
        if (!t) {
            _ctx.Error(path + "/target", "unknown component type \"" + type + "\"");
            return false;
        }
        // HasOperation asks an instance, so a temporary component is created for the question and
        // destroyed on return.
        std::unique_ptr<Component> probe = t->create();
        if (!HasOperation(probe.get(), call.operation)) {
            _ctx.Error(path + "/op", "no operation \"" + call.operation + "\" on " + type);
            return false;
        }
    }
    // The full text is kept, including type and brackets, and call.target is not set here.
    call.scenePath = text;
    ++BoundEventBase::sceneReferencesLoaded;
    return true;
}

void JsonWriter::Put(const char* name, Json v) {
    // An empty name makes the value the writer's whole result, the counterpart of the empty name
    // in JsonReader::Lookup.
    if (name[0]) _out[name] = std::move(v);
    else _out = std::move(v);
}

// Builds the text for a reference: relative to _root for objects under it, otherwise the object's
// full path, with "#Type" added for a component. With root "Car", a component Lamp on
// Car/Body/Door gives "Body/Door#Lamp", and one on the root itself ".#Lamp".
std::string JsonWriter::RefText(Object* o) const {
    if (!o) return "";
    SceneObject* obj = dynamic_cast<SceneObject*>(o);
    std::string suffix;
    if (auto* c = dynamic_cast<Component*>(o)) {
        obj = c->gameObject();
        suffix = std::string("#") + c->TypeName();
    }
    if (!obj) return "<object>";
    if (_root && obj->IsDescendantOf(_root)) {
        std::string rel;
        // Walks up the parents and puts each name in front. The loop ends only at _root, so it
        // relies on the IsDescendantOf test above.
        for (const SceneObject* s = obj; s != _root; s = s->parent()) rel = s->name + (rel.empty() ? "" : "/" + rel);
        return (rel.empty() ? "." : rel) + suffix;
    }
    return obj->Path() + suffix;
}

void JsonWriter::Field(const char* name, EnumAccess& e) {
    for (auto& n : e.Names())
        if (n.value == e.Get()) return Put(name, n.name);
    // A value without a name is written as its number.
    Put(name, e.Get());
}

void JsonWriter::Field(const char* name, RefBase& ref, const RefTypeInfo&) {
    Object* o = ref.object();
    Put(name, o ? Json(RefText(o)) : Json(nullptr));
}

void JsonWriter::Field(const char* name, AssetAccess& asset) {
    auto a = asset.Get();
    // An asset without a path is written by its name.
    Put(name, a ? Json(a->path.empty() ? a->name : a->path) : Json(nullptr));
}

void JsonWriter::Field(const char* name, ListAccess& list) {
    Json arr = Json::array();
    for (size_t i = 0; i < list.Size(); ++i) {
        // Nested writers share _root, so references inside lists and records are written relative
        // to the same object.
        JsonWriter element(_root);
        list.VisitElement(element, i);
        arr.push_back(element.result());
    }
    Put(name, std::move(arr));
}

void JsonWriter::Field(const char* name, RecordAccess& record) {
    JsonWriter sub(_root);
    record.Visit(sub);
    Put(name, sub.result());
}

void JsonWriter::Field(const char* name, BoundEventBase& event) {
    Json arr = Json::array();
    for (auto& call : event.persistentCalls) {
        // A scene path is written back exactly as it was read; other targets get their text from
        // RefText.
        std::string target = call.scenePath.empty() ? RefText(call.target.object()) : call.scenePath;
        Json b{{"target", target}, {"op", call.operation}};
        // "arg" is left out when the call has no argument, which the reader accepts. The visitor
        // still needs its compile-time test, because it is instantiated for monostate too, and
        // that has no JSON form.
        if (!std::holds_alternative<std::monostate>(call.argument))
            std::visit(
                [&](auto& v) {
                    if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) b["arg"] = v;
                },
                call.argument);
        arr.push_back(std::move(b));
    }
    Put(name, std::move(arr));
}

Json DumpFields(Component& component, const SceneObject* root) {
    JsonWriter w(root);
    component.Reflect(w);
    Json out = w.result();
    // Set after the fields, so it wins over a reflected field that is also called "type". If no
    // field was written and the result is null, this assignment turns it into an object.
    out["type"] = component.TypeName();
    return out;
}

}  // namespace engine
