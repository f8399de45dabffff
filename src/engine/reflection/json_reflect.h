#pragma once
// Reflectors between JSON and fields: JsonReader loads a type's fields from a JSON object and
// reports every bad value with the file and the JSON path; JsonWriter dumps them for debugging.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/reflection/reflect.h"

namespace engine {

using Json = nlohmann::json;

class SceneObject;
class Component;
struct PersistentCall;

// The content format this build writes and reads. A file says in its top-level "version" which
// format it was written for; files of a later format are refused, earlier ones are read as they are
// (each format so far only adds syntax to the one before). Without "version": format 1.
//   1: templates, data assets, references, instances, "set" on components, event bindings.
//   2: scene references in event bindings ("/Game#Game"); "set" entries that place objects.
inline constexpr int kContentFormatVersion = 2;

// What a loader needs besides the JSON: where errors go and how references are found.
struct LoadContext {
    std::string file;  // resource or file name used in messages
    int version = kContentFormatVersion;  // the format of the file being read
    std::vector<std::string> errors;
    // Finds the object a reference names (a path relative to the template root, "path#Type").
    std::function<Object*(const std::string& ref, const RefTypeInfo& info, std::string& error)> resolveRef;
    // Loads an asset by resource path.
    std::function<std::shared_ptr<Asset>(const std::string& path, std::string& error)> loadAsset;

    void Error(const std::string& jsonPath, const std::string& message);
    // Reads the document's top-level "version" into `version`. False, with an error naming the
    // file, for a format newer than this build reads or a version that is not a whole number >= 1.
    bool ReadVersion(const Json& doc);
};

class JsonReader final : public Reflector {
public:
    // `value` is an object whose members are the fields; `jsonPath` is where it sits in the file.
    JsonReader(const Json& value, std::string jsonPath, LoadContext& ctx);
    // Reports the members that no field claimed. `ignored` lists members read by someone else.
    void ReportUnknown(std::initializer_list<const char*> ignored = {});

    void Field(const char* name, bool& v) override;
    void Field(const char* name, int& v) override;
    void Field(const char* name, float& v) override;
    void Field(const char* name, double& v) override;
    void Field(const char* name, std::string& v) override;
    void Field(const char* name, Vec2& v) override;
    void Field(const char* name, Vec3& v) override;
    void Field(const char* name, Quat& v) override;
    void Field(const char* name, Color& v) override;
    void Field(const char* name, EnumAccess& e) override;
    void Field(const char* name, RefBase& ref, const RefTypeInfo& info) override;
    void Field(const char* name, AssetAccess& asset) override;
    void Field(const char* name, ListAccess& list) override;
    void Field(const char* name, RecordAccess& record) override;
    void Field(const char* name, BoundEventBase& event) override;

private:
    // The value of a field, or null when absent; name "" is the current value itself (list elements).
    const Json* Lookup(const char* name, std::string& path);
    void Bad(const std::string& path, const std::string& expected, const Json& got);
    // A binding target naming an object of the live scene; false, with the error, when it is malformed.
    bool ReadSceneReference(const std::string& text, PersistentCall& call, const std::string& path);

    const Json& _value;
    std::string _path;
    LoadContext& _ctx;
    std::unordered_set<std::string> _seen;
};

class JsonWriter final : public Reflector {
public:
    // References are written as paths relative to `root` when they point inside it.
    explicit JsonWriter(const SceneObject* root = nullptr) : _root(root) {}
    Json& result() { return _out; }

    void Field(const char* name, bool& v) override { Put(name, v); }
    void Field(const char* name, int& v) override { Put(name, v); }
    void Field(const char* name, float& v) override { Put(name, v); }
    void Field(const char* name, double& v) override { Put(name, v); }
    void Field(const char* name, std::string& v) override { Put(name, v); }
    void Field(const char* name, Vec2& v) override { Put(name, Json::array({v.x, v.y})); }
    void Field(const char* name, Vec3& v) override { Put(name, Json::array({v.x, v.y, v.z})); }
    void Field(const char* name, Quat& v) override { Put(name, Json::array({v.x, v.y, v.z, v.w})); }
    void Field(const char* name, Color& v) override { Put(name, Json::array({v.r, v.g, v.b, v.a})); }
    void Field(const char* name, EnumAccess& e) override;
    void Field(const char* name, RefBase& ref, const RefTypeInfo& info) override;
    void Field(const char* name, AssetAccess& asset) override;
    void Field(const char* name, ListAccess& list) override;
    void Field(const char* name, RecordAccess& record) override;
    void Field(const char* name, BoundEventBase& event) override;

private:
    void Put(const char* name, Json v);
    std::string RefText(Object* o) const;
    const SceneObject* _root;
    Json _out = Json::object();
};

// Debug dump of a component's or asset's reflected fields.
Json DumpFields(Component& component, const SceneObject* root = nullptr);

}  // namespace engine
