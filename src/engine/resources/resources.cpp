/*
 * Turns resource paths into shared assets and keeps them in a cache keyed by path. A load asks the
 * cache first, then takes a document parsed ahead by JsonPrefetch or reads the JSON file, and then
 * tries the registered file loaders. JSON with a "type" becomes a data asset; other JSON becomes a
 * Prefab whose object tree TemplateBuilder makes in two passes, objects first and component fields
 * second. Asset fields and instanced templates come back through the same load function, so loads
 * nest, and a set of paths in progress stops a cycle. Root, cache, loaders and that set live in
 * one shared state.
 */
#include "engine/resources/resources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/common/log.h"
#include "engine/reflection/clone.h"
#include "engine/reflection/field_check.h"
#include "engine/reflection/json_parse.h"
#include "engine/reflection/type_registry.h"
#include "engine/resources/json_prefetch.h"
#include "engine/scene/layers.h"

namespace engine {
namespace fs = std::filesystem;

ENGINE_REGISTER_ASSET(Prefab, "Prefab");

namespace {

// Cache and loading use normalised paths as keys, so "/maps/hill/" and "maps/hill" are one entry.
// The transparent std::less<> lets a string_view be looked up without making a string.
struct ResourceState {
    std::string root = std::string(SLOPESHIFT_ASSETS_DIR) + "/Resources";
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache;
    std::map<std::string, Resources::FileLoader, std::less<>> fileLoaders;
    std::set<std::string, std::less<>> loading;  // guards against a template that contains itself
};
// Built on the first call, so a static initialiser in another source file can already use it.
// Nothing here takes a lock: the prefetch worker keeps to its own data, and calls into Resources
// belong on one thread.
ResourceState& State() {
    static ResourceState s;
    return s;
}

// Strips slashes at both ends only: "/maps/hill/" gives "maps/hill" and "/" gives an empty string.
// Slashes inside the path stay as they are.
std::string Normalise(std::string_view path) {
    std::string p(path);
    while (!p.empty() && p.front() == '/') p.erase(p.begin());
    while (!p.empty() && p.back() == '/') p.pop_back();
    return p;
}

// Bound of an authored position or scale component: far beyond any level, well within float
// precision for the physics and the renderer.
constexpr float kMaxPlacement = 1e6f;

// A component that exists but whose fields are still to be read. Both pointers are borrowed: the
// component belongs to its object and the JSON to the document given to Build, which must stay
// alive and unchanged until Build returns.
struct PendingComponent {
    Component* component;
    const Json* json;
    std::string path;
};

// Builds the object tree of one template document. Faults go to the load context with their JSON
// path, and mostly cost only the field, component or child concerned, so one load can report many
// of them.
class TemplateBuilder {
public:
    explicit TemplateBuilder(LoadContext& ctx) : _ctx(ctx) {}

    std::unique_ptr<SceneObject> Build(const Json& doc) {
        if (!doc.is_object()) {
            _ctx.Error("", "a template must be a JSON object");
            return nullptr;
        }
        auto root = BuildNode(doc, "", nullptr);
        if (!root) return nullptr;
        // References are looked up from the root, which is known only now that the whole tree
        // stands.
        _root = root.get();
        _ctx.resolveRef = [this](const std::string& ref, const RefTypeInfo& info, std::string& error) {
            return Resolve(ref, info, error);
        };
        // Second pass. With all objects and components in place, a reference may point forwards in
        // the file or to a sibling. The component it yields may not have had its own fields read
        // yet.
        for (auto& p : _pending) {
            JsonReader reader(*p.json, p.path, _ctx);
            p.component->Reflect(reader);
            reader.ReportUnknown({"type"});
        }
        // Values the component cannot work with (a radius of 1e30, a negative friction) would
        // reach the physics engine or the renderer: the component is left out instead.
        std::vector<const PendingComponent*> checked;
        // Two "set" keys can name the same component, such as "#Type" and ".#Type". Walking
        // backwards keeps the last entry of each: A, B, A gives A, B here, and the reversed loop
        // below then checks B, A. So a component is checked once, after all its entries are read,
        // and is not visited again after its removal.
        for (auto it = _pending.rbegin(); it != _pending.rend(); ++it) {
            bool seen = false;
            for (auto* c : checked) seen |= c->component == it->component;
            if (!seen) checked.push_back(&*it);
        }
        for (auto it = checked.rbegin(); it != checked.rend(); ++it) {
            const PendingComponent& p = **it;
            FieldCheck check;
            p.component->CheckFields(check);
            if (check.ok()) continue;
            for (auto& problem : check.problems())
                _ctx.Error(p.path + "/" + problem.field,
                           problem.message + "; the " + p.component->TypeName() + " is left out");
            if (SceneObject* owner = p.component->gameObject()) owner->RemoveTemplateComponent(p.component);
        }
        _pending.clear();
        return root;
    }

private:
    // Makes one node and, by recursion, its children. Component fields are only queued, while
    // name, tag, layer and placement are applied at once. A failed instance still yields a
    // placeholder node, so the node's own components and children are built and their faults
    // reported too.
    std::unique_ptr<SceneObject> BuildNode(const Json& j, const std::string& path, SceneObject* parent) {
        static const std::set<std::string> known = {"name",     "tag",      "layer", "active",
                                                    "position", "rotation", "scale", "components",
                                                    "children", "instance", "set"};
        std::unique_ptr<SceneObject> node;
        if (auto inst = j.find("instance"); inst != j.end()) {
            node = Instance(*inst, path + "/instance");
            if (!node) node = std::make_unique<SceneObject>("(missing instance)");
        } else {
            node = std::make_unique<SceneObject>("GameObject");
        }
        // "version" is accepted only on the root node, where the path is still empty.
        for (auto& [key, val] : j.items())
            if (!known.count(key) && !(key == "version" && path.empty())) _ctx.Error(path + "/" + key, "unknown field");
        // Runs before this node's own components and children are added, so "set" finds only what
        // the instanced template brought along.
        if (auto set = j.find("set"); set != j.end()) Override(*node, *set, path + "/set", j.contains("instance"));

        // Read after the instance is cloned, so a name, tag or placement written beside "instance"
        // replaces the template's own.
        JsonReader fields(j, path, _ctx);
        fields("name", node->name);
        ReadObjectFields(*node, j, fields, path);

        if (auto comps = j.find("components"); comps != j.end()) {
            if (!comps->is_array()) _ctx.Error(path + "/components", "expected a list");
            else
                for (size_t i = 0; i < comps->size(); ++i)
                    AddComponent(*node, (*comps)[i], path + "/components/" + std::to_string(i));
        }
        SceneObject* raw = node.get();
        (void)parent;
        if (auto kids = j.find("children"); kids != j.end()) {
            if (!kids->is_array()) _ctx.Error(path + "/children", "expected a list");
            else
                for (size_t i = 0; i < kids->size(); ++i) {
                    std::string cp = path + "/children/" + std::to_string(i);
                    if (!(*kids)[i].is_object()) {
                        _ctx.Error(cp, "expected an object");
                        continue;
                    }
                    auto child = BuildNode((*kids)[i], cp, raw);
                    // The unique_ptr gives the child up as it joins its parent, so it must not
                    // free it as well.
                    if (child) child.release()->SetParent(raw, false);
                }
        }
        return node;
    }

    // Tag, layer, active flag and placement: of a node, or of an object inside an instance ("set").
    void ReadObjectFields(SceneObject& node, const Json& j, JsonReader& fields, const std::string& path) {
        fields("tag", node.tag);
        // A layer is given by number or by name. Any other JSON type leaves -1, which the range
        // check reports, and the node keeps the layer it had.
        if (auto l = j.find("layer"); l != j.end()) {
            int layer = -1;
            if (l->is_number_integer()) layer = l->get<int>();
            else if (l->is_string()) layer = Layers::NameToLayer(l->get<std::string>());
            if (layer < 0 || layer >= Layers::kCount) _ctx.Error(path + "/layer", "unknown layer " + l->dump());
            else node.layer = layer;
        }
        // The locals start from the node's current values, so for an object inside an instance a
        // field that is not given keeps what the template set.
        bool active = node.activeSelf();
        fields("active", active);
        Vec3 pos = node.transform().localPosition();
        Quat rot = node.transform().localRotation();
        Vec3 scale = node.transform().localScale();
        fields("position", pos);
        fields("rotation", rot);
        // A single number scales all three axes alike: 2 becomes (2, 2, 2).
        if (auto s = j.find("scale"); s != j.end() && s->is_number()) {
            float f = 1;
            JsonReader uniform(*s, path + "/scale", _ctx);
            uniform("", f);
            scale = Vec3::One() * f;
        } else {
            fields("scale", scale);
        }
        // A placement out of these bounds puts everything under it out of reach of the physics and
        // the renderer (and a non-finite one makes them fail): the default stays.
        auto within = [&](const char* field, Vec3 v, Vec3 fallback) {
            // The checks stop at the first axis out of range, and that one supplies the message.
            // The whole vector then falls back: position (0, 2000000, 5) is over the limit in y,
            // so x and z are dropped too.
            FieldCheck check;
            bool ok = check.Range(field, v.x, -kMaxPlacement, kMaxPlacement) &&
                check.Range(field, v.y, -kMaxPlacement, kMaxPlacement) &&
                check.Range(field, v.z, -kMaxPlacement, kMaxPlacement);
            if (!ok) _ctx.Error(path + "/" + field, check.problems().front().message);
            return ok ? v : fallback;
        };
        pos = within("position", pos, node.transform().localPosition());
        scale = within("scale", scale, node.transform().localScale());
        node.transform().SetLocalPosition(pos);
        node.transform().SetLocalRotation(rot);
        node.transform().SetLocalScale(scale);
        // SetActive is called only when the flag really changes.
        if (active != node.activeSelf()) node.SetActive(active);
    }

    std::unique_ptr<SceneObject> Instance(const Json& v, const std::string& path) {
        if (!v.is_string()) {
            _ctx.Error(path, "expected a template resource path");
            return nullptr;
        }
        std::string error;
        auto asset = Resources::TryLoadAsset(v.get<std::string>(), error);
        auto prefab = std::dynamic_pointer_cast<Prefab>(asset);
        if (!prefab || !prefab->root) {
            // Two different faults: the path loaded but is no template, or it did not load at all
            // and the loader's own message is passed on.
            _ctx.Error(path, asset ? "\"" + v.get<std::string>() + "\" is not a template" : error);
            return nullptr;
        }
        // The cached prefab is shared with other users of the path. The node gets a copy, so its
        // placement and "set" changes do not reach them.
        return CloneTree(*prefab->root);
    }

    // "set" on an instance node: {"Child/Path#Type": {fields}} changes fields of components the
    // instanced template already has ("" or "." is the instance itself). Read with the others in
    // the second pass, so references name objects of this file.
    void Override(SceneObject& node, const Json& set, const std::string& path, bool isInstance) {
        if (!isInstance) {
            _ctx.Error(path, "\"set\" changes the fields of an instanced template: this node has no \"instance\"");
            return;
        }
        if (!set.is_object()) {
            _ctx.Error(path, "expected {\"path#Type\": {fields}}");
            return;
        }
        for (auto& [key, fields] : set.items()) {
            std::string entry = path + "/" + key;
            // The key splits at the first '#': "Arm/Hub#Light" means component type "Light" on the
            // object "Arm/Hub". Without a '#' the entry places the object itself.
            size_t hash = key.find('#');
            if (!fields.is_object()) {
                _ctx.Error(entry, "expected \"path#Type\": {fields} or \"path\": {placement}");
                continue;
            }
            if (hash == std::string::npos) {
                PlaceInInstance(node, key, fields, entry);
                continue;
            }
            // The first component whose type name matches exactly is taken. The "Type[n]" form
            // belongs to references and is not understood here.
            SceneObject* target = node.Find(key.substr(0, hash));
            std::string type = key.substr(hash + 1);
            Component* found = nullptr;
            if (target)
                for (auto& c : target->components())
                    if (type == c->TypeName()) {
                        found = c.get();
                        break;
                    }
            if (!found) {
                _ctx.Error(
                    entry,
                    target ? "no " + type + " there" : "no object \"" + key.substr(0, hash) + "\" in the instance");
                continue;
            }
            // Queued ahead of the node's own components. Fields the entry does not name keep the
            // values cloned from the template.
            _pending.push_back({found, &fields, entry});
        }
    }

    // "set": {"Child/Path": {"position", "rotation", "scale", "active", "tag", "layer"}} places,
    // shows or hides an object inside the instance (the instance itself is placed by its own node).
    void PlaceInInstance(SceneObject& node, const std::string& key, const Json& fields, const std::string& entry) {
        if (_ctx.version < 2) {
            _ctx.Error(entry,
                       "placing objects of an instance needs content format version 2 (this file says " +
                           std::to_string(_ctx.version) + ")");
            return;
        }
        if (key.empty() || key == ".") {
            _ctx.Error(entry, "the instance's own placement goes beside \"instance\", not in \"set\"");
            return;
        }
        SceneObject* target = node.Find(key);
        if (!target) {
            _ctx.Error(entry, "no object \"" + key + "\" in the instance");
            return;
        }
        // An unknown field is reported, but the known ones beside it are still applied.
        static const std::set<std::string> placement = {"position", "rotation", "scale", "active", "tag", "layer"};
        for (auto& [field, val] : fields.items())
            if (!placement.count(field))
                _ctx.Error(entry + "/" + field,
                           "unknown field (placement: position, rotation, scale, active, tag, layer)");
        JsonReader reader(fields, entry, _ctx);
        // The same reader as for ordinary nodes, so the one-number scale and the placement limits
        // hold here too.
        ReadObjectFields(*target, fields, reader, entry);
    }

    void AddComponent(SceneObject& node, const Json& c, const std::string& path) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            _ctx.Error(path, "a component needs a \"type\"");
            return;
        }
        std::string type = c["type"].get<std::string>();
        const ComponentType* t = TypeRegistry::Get().FindComponent(type);
        if (!t) {
            _ctx.Error(path + "/type", "unknown component type \"" + type + "\"");
            return;
        }
        // The object takes over the new component, and the raw pointer is kept for the second
        // pass. An unknown type has returned before this, so it leaves nothing queued.
        Component* comp = node.AddComponent(t->create());
        _pending.push_back({comp, &c, path});
    }

    // Finds the target of a reference such as "Arm#Joint". Without a type the object itself is
    // tried first, then the first of its components that the field accepts.
    Object* Resolve(const std::string& ref, const RefTypeInfo& info, std::string& error) {
        std::string objPath = ref, type;
        if (size_t hash = ref.find('#'); hash != std::string::npos) {
            objPath = ref.substr(0, hash);
            type = ref.substr(hash + 1);
        }
        SceneObject* obj = _root->Find(objPath);
        if (!obj) {
            error = "no object \"" + objPath + "\" in this template";
            return nullptr;
        }
        if (type.empty() && info.accepts(obj)) return obj;
        // "Type[n]" picks the n-th component of that type (an object with two wheel joints).
        int skip = 0;
        // The index counts from 0. "Joint[1]" gives skip 1 and type "Joint": the first match
        // lowers skip to 0 and is passed over, the second is returned. Without an index the first
        // match is returned.
        if (size_t open = type.find('['); open != std::string::npos && type.back() == ']') {
            skip = std::atoi(type.c_str() + open + 1);
            type.resize(open);
        }
        for (auto& c : obj->components()) {
            if (!type.empty() && type != c->TypeName()) continue;
            // The order of the test matters: skip goes down only for a component of the right type
            // that the field accepts, so others on the object do not shift the index.
            if (info.accepts(c.get()) && skip-- == 0) return c.get();
        }
        error = "\"" + objPath + "\" has no " + (type.empty() ? std::string("component of the field's type") : type);
        return nullptr;
    }

    LoadContext& _ctx;
    SceneObject* _root = nullptr;
    std::vector<PendingComponent> _pending;
};

}  // namespace

void Resources::SetRoot(std::string folder) {
    State().root = std::move(folder);
    // Cached assets are keyed by paths relative to the old root, so under the new one they would
    // answer for the wrong files.
    ClearCache();
}
const std::string& Resources::Root() { return State().root; }

// The extension is appended to the path as it stands, so it must include its dot, as in ".png".
// Registering the same extension again replaces the earlier loader.
void Resources::RegisterFileLoader(std::string extension, FileLoader loader) {
    State().fileLoaders[std::move(extension)] = std::move(loader);
}

LoadContext Resources::MakeContext(std::string file) {
    LoadContext ctx;
    ctx.file = std::move(file);
    // Asset fields load through the same function as outside callers, so nested loads share the
    // cache and the guard against cycles.
    ctx.loadAsset = [](const std::string& path, std::string& error) { return TryLoadAsset(path, error); };
    return ctx;
}

std::unique_ptr<SceneObject> Resources::ParseTemplate(const Json& doc, LoadContext& ctx) {
    // The version is read first because the builder asks the context for it when it meets
    // placements in "set".
    if (!ctx.ReadVersion(doc)) return nullptr;
    TemplateBuilder builder(ctx);
    return builder.Build(doc);
}

std::shared_ptr<Asset> Resources::ParseAsset(const Json& doc, LoadContext& ctx) {
    if (!ctx.ReadVersion(doc)) return nullptr;
    auto typeField = doc.find("type");
    if (typeField == doc.end() || !typeField->is_string()) {
        ctx.Error("/type",
                  "expected the asset type's name, got " +
                      (typeField == doc.end() ? std::string("nothing") : DescribeJson(*typeField)));
        return nullptr;
    }
    const std::string& type = typeField->get_ref<const std::string&>();
    const AssetType* t = TypeRegistry::Get().FindAsset(type);
    if (!t) {
        ctx.Error("/type", "unknown asset type \"" + type + "\"");
        return nullptr;
    }
    // From here the order is fixed: read the fields, check them, and only then call OnLoaded,
    // which can thus rely on values that passed CheckFields. A failed check drops the asset, while
    // a problem noted only by the reader does not by itself stop the load.
    auto asset = t->create();
    JsonReader reader(doc, "", ctx);
    asset->Reflect(reader);
    reader.ReportUnknown({"type", "version"});
    FieldCheck check;
    asset->CheckFields(check);
    if (!check.ok()) {
        for (auto& problem : check.problems())
            ctx.Error("/" + problem.field, problem.message + "; the " + type + " is not loaded");
        return nullptr;
    }
    asset->OnLoaded();
    return asset;
}

// Returns the cached asset or loads it. On failure it returns null and sets the error without
// logging it, so the caller decides whether to report it. A failure is not cached: the next call
// tries again.
std::shared_ptr<Asset> Resources::TryLoadAsset(std::string_view rawPath, std::string& error) {
    auto& st = State();
    std::string path = Normalise(rawPath);
    if (auto it = st.cache.find(path); it != st.cache.end()) return it->second;
    if (path.empty() || path.find("..") != std::string::npos) {
        error = "bad resource path \"" + path + "\"";
        return nullptr;
    }
    fs::path base = fs::path(st.root) / path;
    std::shared_ptr<Asset> asset;
    fs::path jsonFile = base;
    jsonFile += ".json";
    std::error_code ec;
    Json doc;
    // The key must be built exactly as the prefetch builds it: root, resource path, then ".json".
    // Take hands a document over once, so a later load of the same path reads the file again. A
    // fetched document also skips the file check and the parse below.
    const bool fetched = JsonPrefetch::Get().Take(jsonFile.string(), doc);
    if (fetched || fs::is_regular_file(jsonFile, ec)) {
        // Nested loads run inside the outer one. If A instances B and B instances A, the second
        // request for A finds it still in the set and fails there instead of recursing without
        // end.
        if (st.loading.count(path)) {
            error = "template \"" + path + "\" contains itself";
            return nullptr;
        }
        if (!fetched && !ParseJsonFile(jsonFile.string(), doc, error)) return nullptr;
        LoadContext ctx = MakeContext(jsonFile.string());
        // Inserted only after parsing, so the early returns above leave no entry behind.
        st.loading.insert(path);
        // Whatever the file holds, the fault is reported as this file's and the load goes on.
        try {
            // A "type" at the top level marks a data asset; without it the document is read as an
            // object template.
            if (doc.is_object() && doc.contains("type")) {
                asset = ParseAsset(doc, ctx);
            } else {
                auto prefab = std::make_shared<Prefab>();
                prefab->root = ParseTemplate(doc, ctx);
                if (prefab->root) asset = prefab;
            }
        } catch (const std::exception& e) {
            asset = nullptr;
            ctx.Error("", std::string("cannot be loaded: ") + e.what());
        }
        // Comes after the catch, so a load that threw a std::exception does not leave its path
        // blocked.
        st.loading.erase(path);
        // Without an asset the first error goes back to the caller, who reports it: logged here
        // too, it would show twice.
        for (size_t i = asset ? 0 : 1; i < ctx.errors.size(); ++i) Log::Error(ctx.errors[i]);
        if (!asset) {
            // With errors E1, E2 and E3 and no asset, the loop above logs E2 and E3, and E1 is
            // returned here. A failure that recorded none gets a general message.
            error = ctx.errors.empty() ? jsonFile.string() + ": cannot be loaded" : ctx.errors.front();
            return nullptr;
        }
    } else {
        // Reached only without a JSON file, which therefore wins over other files of the same
        // name. Extensions are tried in sorted order and the first existing file decides: if its
        // loader fails, no other is tried.
        for (auto& [ext, loader] : st.fileLoaders) {
            fs::path file = base;
            file += ext;
            if (!fs::is_regular_file(file, ec)) continue;
            asset = loader(file.string(), path, error);
            if (!asset) return nullptr;
            break;
        }
        if (!asset) {
            error = "no resource \"" + path + "\" under " + st.root;
            return nullptr;
        }
    }
    // Set only after OnLoaded has run, so a JSON asset cannot count on its path or name there. The
    // path "cars/buggy" gives the name "buggy".
    asset->path = path;
    asset->name = fs::path(path).filename().string();
    // Stored last, so the cache holds only assets that loaded completely.
    st.cache[path] = asset;
    return asset;
}

std::shared_ptr<Asset> Resources::LoadAsset(std::string_view path) {
    std::string error;
    auto asset = TryLoadAsset(path, error);
    if (!asset) Log::Error(error);
    return asset;
}

// Lists the resources under a folder and its subfolders as paths that LoadAsset takes. A folder
// that does not exist gives an empty list.
std::vector<std::string> Resources::List(std::string_view folder) {
    std::vector<std::string> out;
    fs::path dir = fs::path(Root()) / Normalise(folder);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    std::set<std::string> unique;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file()) continue;
        // Under the root by construction: named without asking the file system for each file.
        fs::path rel = it->path().lexically_relative(Root());
        // Only the last extension goes. The set then merges files that share a resource path, so
        // "hill.json" and "hill.png" give one "hill", and it keeps the result sorted.
        rel.replace_extension();
        unique.insert(rel.generic_string());
    }
    out.assign(unique.begin(), unique.end());
    return out;
}

// Never loads: null means only that the path is not in the cache now.
std::shared_ptr<Asset> Resources::FindCached(std::string_view path) {
    auto& cache = State().cache;
    auto it = cache.find(Normalise(path));
    return it == cache.end() ? nullptr : it->second;
}

// Looks for the same files as a load would, but does not open them, so a true result does not
// promise that the asset loads.
bool Resources::Exists(std::string_view rawPath) {
    std::string path = Normalise(rawPath);
    if (State().cache.count(path)) return true;
    fs::path base = fs::path(Root()) / path;
    std::error_code ec;
    fs::path j = base;
    j += ".json";
    if (fs::is_regular_file(j, ec)) return true;
    for (auto& [ext, loader] : State().fileLoaders) {
        fs::path f = base;
        f += ext;
        if (fs::is_regular_file(f, ec)) return true;
    }
    return false;
}

int Resources::UnloadUnusedAssets() {
    // Releasing one asset may release what it held: repeat until stable.
    int total = 0;
    for (bool again = true; again;) {
        again = false;
        for (auto it = State().cache.begin(); it != State().cache.end();) {
            // A count of 1 means that only the cache holds the asset. Say "a" is held only by the
            // cache and by "b", itself unused: the first pass skips "a" and erases "b", the second
            // erases "a", and the third finds nothing and ends the loop with a total of 2.
            if (it->second.use_count() == 1) {
                it = State().cache.erase(it);
                ++total;
                again = true;
            } else {
                ++it;
            }
        }
    }
    return total;
}

// Assets held elsewhere live on, but a later load of their path makes a second instance.
// Prefetched documents go too, or the next load would take contents read before the clear.
void Resources::ClearCache() {
    State().cache.clear();
    JsonPrefetch::Get().Clear();
}

void Resources::Prefetch(std::string_view path) {
    std::string p = Normalise(path);
    // Refuses the same paths as a load, but silently, since the load itself reports them. A cached
    // resource needs no fetch.
    if (p.empty() || p.find("..") != std::string::npos || State().cache.count(p)) return;
    JsonPrefetch::Get().Start(State().root, p);
}

// Attempts at most one resource per call, to spread the work over frames. False means that nothing
// is left to build or that the fetch is still running.
bool Resources::BuildOnePrefetched() {
    std::string path;
    while (JsonPrefetch::Get().NextToBuild(path)) {
        // Building one resource also caches those it names, so entries already loaded are passed
        // over without using up the call.
        if (State().cache.count(path)) continue;
        std::string error;  // not reported here: the load that needs it reports it
        // Returns true even if the build failed, as the attempt used up this call. The failed
        // document has been handed over, so the real load reads the file again and meets the error
        // itself.
        TryLoadAsset(path, error);
        return true;
    }
    return false;
}

}  // namespace engine
