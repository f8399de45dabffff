#include "engine/scene/scene.h"

#include <algorithm>
#include <cstdlib>

#include "engine/common/event.h"
#include "engine/common/log.h"
#include "engine/reflection/clone.h"
#include "engine/reflection/operations.h"
#include "engine/reflection/type_registry.h"

namespace engine {
namespace {
Scene* gCurrent = nullptr;
// Live scenes in order of creation; the newest is current once the running one is gone.
std::vector<Scene*>& LiveScenes() {
    static std::vector<Scene*> scenes;
    return scenes;
}

int PriorityOf(const Component* c) {
    const ComponentType* t = TypeRegistry::Get().FindComponent(typeid(*c));
    return t ? t->priority : priority::kDefault;
}

// Visits the authored event bindings of a component (in lists and records too) and looks up the
// targets of their scene references.
class SceneReferenceBinder final : public Reflector {
public:
    SceneReferenceBinder(const Scene& scene, const Component& owner) : _scene(scene), _owner(owner) {}

    void Field(const char*, bool&) override {}
    void Field(const char*, int&) override {}
    void Field(const char*, float&) override {}
    void Field(const char*, double&) override {}
    void Field(const char*, std::string&) override {}
    void Field(const char*, Vec2&) override {}
    void Field(const char*, Vec3&) override {}
    void Field(const char*, Quat&) override {}
    void Field(const char*, Color&) override {}
    void Field(const char*, EnumAccess&) override {}
    void Field(const char*, RefBase&, const RefTypeInfo&) override {}
    void Field(const char*, AssetAccess&) override {}
    void Field(const char*, ListAccess& list) override {
        for (size_t i = 0; i < list.Size(); ++i) list.VisitElement(*this, i);
    }
    void Field(const char*, RecordAccess& record) override { record.Visit(*this); }
    void Field(const char* name, BoundEventBase& event) override {
        for (auto& call : event.persistentCalls) {
            if (call.scenePath.empty()) continue;
            std::string error;
            Object* target = _scene.FindReference(call.scenePath, error);
            // Not there yet: looked up again when the event fires.
            if (!target) continue;
            if (!AnswersOperation(target, call.operation)) {
                Log::Error(_owner.gameObject()->Path() + ": " + name + ": no operation \"" + call.operation + "\" on " +
                           call.scenePath);
                call.target.Reset();
                continue;
            }
            call.target.Set(target);
        }
    }

private:
    const Scene& _scene;
    const Component& _owner;
};
}  // namespace

Scene::Scene() {
    LiveScenes().push_back(this);
    gCurrent = this;
}

Scene::~Scene() {
    // Tear down without hooks beyond OnDisable/OnDestroy; systems go last so components can still
    // reach them while they are destroyed.
    _quitting = true;
    while (!_roots.empty()) DestroyNow(_roots.back().get());
    _routines.Clear();
    _systemsFound.clear();
    _systems.clear();
    _systemsFound.clear();
    std::erase(LiveScenes(), this);
    if (gCurrent == this) gCurrent = LiveScenes().empty() ? nullptr : LiveScenes().back();
}

Scene* Scene::Current() { return gCurrent; }

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    if (parent) {
        SceneObject* child = parent->CreateChild(std::move(name));
        return child;
    }
    auto obj = std::make_unique<SceneObject>(std::move(name));
    SceneObject* raw = obj.get();
    raw->_scene = this;
    _roots.push_back(std::move(obj));
    return raw;
}

SceneObject* Scene::Adopt(std::unique_ptr<SceneObject> root, SceneObject* parent) {
    SceneObject* raw = root.get();
    raw->_parent = parent;
    raw->_transform.Touch();  // placed under a new parent: every world placement kept is stale
    raw->SetSceneRecursive(this);
    if (parent) parent->_children.push_back(std::move(root));
    else _roots.push_back(std::move(root));
    raw->RefreshActiveInHierarchy();
    BindSceneReferences(raw);
    // A creation step may destroy the new tree at once (a second services hub does): then null.
    Ref<SceneObject> alive(raw);
    if (raw->activeInHierarchy()) OnActivated(raw);
    return alive.get();
}

SceneObject* Scene::Instantiate(const SceneObject& source, SceneObject* parent) {
    auto copy = CloneTree(source);
    copy->name += "(Clone)";
    return Adopt(std::move(copy), parent);
}

SceneObject* Scene::Instantiate(const SceneObject& source, SceneObject* parent, Vec3 position, Quat rotation) {
    auto copy = CloneTree(source);
    copy->name += "(Clone)";
    // Placed before it goes live, so creation steps already see the final placement.
    SceneObject* raw = copy.get();
    raw->_parent = parent;
    raw->_transform.SetPosition(position);
    raw->_transform.SetRotation(rotation);
    raw->_parent = nullptr;
    return Adopt(std::move(copy), parent);
}

void Scene::OnComponentAdded(Component* c) {
    SceneObject* o = c->gameObject();
    if (!o->activeInHierarchy()) return;  // created when its object is first activated
    std::vector<Component*> fresh{c};
    CreateComponents(fresh);
}

void Scene::CollectUncreated(SceneObject* object, std::vector<Component*>& out) {
    if (!object->activeInHierarchy()) return;
    for (auto& c : object->_components)
        if (!c->_destroyRequested) out.push_back(c.get());
    for (auto& child : object->_children) CollectUncreated(child.get(), out);
}

void Scene::CreateComponents(std::vector<Component*>& list) {
    // Creation by type priority, then document order; then enabling in document order. Handles,
    // not pointers, from here on: a creation step may destroy components of the list.
    std::vector<Ref<Component>> all(list.begin(), list.end());
    // Each priority looked up once (a type registry lookup), not at every comparison.
    std::vector<std::pair<int, Ref<Component>>> byPriority;
    for (auto& ref : all)
        if (!ref->_created) byPriority.emplace_back(PriorityOf(ref.get()), ref);
    std::stable_sort(byPriority.begin(), byPriority.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [priority, ref] : byPriority) {
        Component* c = ref.get();
        if (!c || c->_created || c->_destroyRequested) continue;
        c->_created = true;
        SceneObject::NoteStructureChange();
        c->_liveIndex = _live.size();
        _live.push_back(c);
        _hookIndexStale = true;
        c->OnCreate();
    }
    for (auto& ref : all) {
        Component* c = ref.get();
        if (!c || !c->_created || c->_destroyRequested || c->_enableCalled) continue;
        if (!c->_enabled || !c->_object->activeInHierarchy()) continue;
        c->_enableCalled = true;
        c->OnEnable();
        if (!c->_started && !c->_startQueued) {
            c->_startQueued = true;
            _pendingStart.push_back(c);
        }
    }
}

void Scene::OnActivated(SceneObject* object) {
    std::vector<Component*> list;
    CollectUncreated(object, list);
    CreateComponents(list);
}

void Scene::OnDeactivated(SceneObject* object) {
    // Every component below stops its routines; those that were enabled get OnDisable.
    std::vector<Ref<Component>> list;
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->_components) list.emplace_back(c.get());
        for (auto& ch : o->_children) stack.push_back(ch.get());
    }
    for (auto& ref : list) {
        Component* c = ref.get();
        if (!c) continue;
        ++c->_stopEpoch;
        if (c->_enableCalled && !c->_object->activeInHierarchy()) {
            c->_enableCalled = false;
            c->OnDisable();
        }
    }
}

void Scene::OnComponentEnabledChanged(Component* c, bool enabled) {
    if (!c->_object->activeInHierarchy()) return;
    if (enabled) {
        std::vector<Component*> list{c};
        if (!c->_created) CreateComponents(list);
        else if (!c->_enableCalled) {
            c->_enableCalled = true;
            c->OnEnable();
            if (!c->_started && !c->_startQueued) {
                c->_startQueued = true;
                _pendingStart.push_back(c);
            }
        }
    } else if (c->_enableCalled) {
        c->_enableCalled = false;
        c->OnDisable();
    }
}

void Scene::RunPendingStarts() {
    // Those left waiting by the last pass (disabled, or on a hidden object) can start only once
    // something is enabled or activated, which changes the structure version: until then, and
    // with nothing queued since, there is nothing to do.
    const uint64_t version = SceneObject::structureVersion();
    if (_pendingStart.size() == _pendingAfterWalk && version == _pendingWalkVersion) return;
    // Starts queued by these starts run in the same pass; those still disabled wait, kept in
    // place at the front of the queue (no list is made for them: this runs several times a frame).
    size_t kept = 0;
    for (size_t i = 0; i < _pendingStart.size(); ++i) {
        Ref<Component> ref = _pendingStart[i];
        Component* c = ref.get();
        if (!c || c->_started || c->_destroyRequested) continue;
        if (!c->isActiveAndEnabled()) {
            _pendingStart[kept++] = ref;
            continue;
        }
        c->_started = true;
        ++_startsMade;
        c->_startQueued = false;
        c->OnStart();
    }
    _pendingStart.resize(kept);
    std::erase_if(_pendingStart, [](const Ref<Component>& r) { return !r; });
    // The version from before the pass: whatever its starts changed gets the next pass.
    _pendingWalkVersion = version;
    _pendingAfterWalk = _pendingStart.size();
}

void Scene::IndexFrameHooks() {
    for (auto& list : _hookIndex) list.clear();
    for (size_t i = 0; i < _live.size(); ++i) {
        const Component* c = _live[i];
        if (!c) continue;
        for (int k = 0; k < 3; ++k)
            if (c->_frameHooks & (1u << k)) _hookIndex[k].push_back(static_cast<uint32_t>(i));
    }
    _hookIndexStale = false;
    for (uint64_t& v : _runIndexStructure) v = ~0ull;
}

template <class F> void Scene::ForEachRunning(uint8_t hook, F&& f) {
    auto run = [&](Component* c) {
        if (!c || !c->_started || !c->_enabled || c->_destroyRequested || c->_destroyQueued ||
            !c->_object->_activeInHierarchy)
            return;
        f(c);
    };
    if (_hookIndexStale && _runningWalks > 0) {
        // Nested in another walk, which reads the index: walk everything instead.
        const size_t n = _live.size();
        for (size_t i = 0; i < n; ++i)
            if (_live[i] && (_live[i]->_frameHooks & hook)) run(_live[i]);
        return;
    }
    const int k = hook == frame_hooks::kFixedUpdate ? 0 : hook == frame_hooks::kUpdate ? 1 : 2;
    const uint64_t structure = SceneObject::structureVersion();
    if (_hookIndexStale) IndexFrameHooks();
    if (_runningWalks > 0) {
        // Nested in another walk, which may be reading the running list: the whole index.
        for (uint32_t place : _hookIndex[k]) run(_live[place]);
        return;
    }
    if (_runIndexStructure[k] != structure || _runIndexStarts[k] != _startsMade) {
        // Only the components that would run now: those disabled or hidden cost the walk nothing.
        _runIndex[k].clear();
        for (uint32_t place : _hookIndex[k]) {
            const Component* c = _live[place];
            if (c && c->_started && c->_enabled && !c->_destroyRequested && !c->_destroyQueued &&
                c->_object->_activeInHierarchy)
                _runIndex[k].push_back(place);
        }
        _runIndexStructure[k] = structure;
        _runIndexStarts[k] = _startsMade;
    }
    ++_runningWalks;
    // Components made during the walk are not in it, as they were not in _live's length before.
    // A hook that enables, activates or starts another component makes the rest of the walk go
    // over every component with the hook, as that one may now run too.
    // While nothing changed since the list was made, each of its components still passes the
    // checks (every change to what they read counts as a change of structure or a start): called
    // without reading its flags and its object again.
    const std::vector<uint32_t>& places = _runIndex[k];
    const size_t n = places.size();
    for (size_t i = 0; i < n; ++i) {
        f(_live[places[i]]);
        if (SceneObject::structureVersion() == structure && _startsMade == _runIndexStarts[k]) continue;
        const std::vector<uint32_t>& all = _hookIndex[k];
        for (auto rest = std::upper_bound(all.begin(), all.end(), places[i]); rest != all.end(); ++rest)
            run(_live[*rest]);
        break;
    }
    --_runningWalks;
}

template <class F> void Scene::ForEachSystem(F&& f) {
    // By index: a phase may add systems, which moves the list.
    ++_systemWalks;
    for (size_t i = 0; i < _systems.size(); ++i) f(*_systems[i]);
    if (--_systemWalks == 0 && _systemsUnsorted) {
        _systemsUnsorted = false;
        SortSystems();
    }
}

void Scene::Frame(float dt) {
    Scene* outer = gCurrent;
    gCurrent = this;
    _inFrame = true;
    time.unscaledDeltaTime = dt;
    time.deltaTime = dt * time.timeScale;
    time.unscaledTime += dt;
    time.time += time.deltaTime;
    ++time.frameCount;

    ForEachSystem([&](SceneSystem& s) { s.BeginFrame(); });
    RunPendingStarts();

    _accumulator += time.deltaTime;
    int steps = 0;
    // A small tolerance keeps a frame of exactly one step from being rounded out.
    while (_accumulator + 1e-9 >= time.fixedDeltaTime && steps < time.maxStepsPerFrame) {
        _accumulator -= time.fixedDeltaTime;
        ++steps;
        RunPendingStarts();
        time.inFixedStep = true;
        time.fixedTime += time.fixedDeltaTime;
        ForEachRunning(frame_hooks::kFixedUpdate, [](Component* c) { c->OnFixedUpdate(); });
        ForEachSystem([&](SceneSystem& s) { s.PhysicsStep(); });
        time.inFixedStep = false;
    }
    if (steps == time.maxStepsPerFrame && _accumulator > time.fixedDeltaTime) _accumulator = 0;

    RunPendingStarts();
    ForEachRunning(frame_hooks::kUpdate, [](Component* c) { c->OnUpdate(); });
    _routines.Advance(time.frameCount);
    ForEachSystem([&](SceneSystem& s) { s.AfterRoutines(); });
    ForEachRunning(frame_hooks::kLateUpdate, [](Component* c) { c->OnLateUpdate(); });
    ForEachSystem([&](SceneSystem& s) { s.AfterLateUpdate(); });
    FlushDestroyed();
    ForEachSystem([&](SceneSystem& s) { s.EndFrame(); });
    _inFrame = false;
    bool outerAlive = outer && std::find(LiveScenes().begin(), LiveScenes().end(), outer) != LiveScenes().end();
    gCurrent = outerAlive ? outer : this;
}

void Scene::Pause(bool paused) {
    std::vector<Ref<Component>> list;
    for (Component* c : _live)
        if (c && !c->_destroyRequested && c->_object->activeInHierarchy()) list.emplace_back(c);
    for (auto& ref : list)
        if (Component* c = ref.get()) c->OnPause(paused);
    ForEachSystem([&](SceneSystem& s) { s.OnPause(paused); });
}

void Scene::Quit() {
    if (_quitting) return;
    _quitting = true;
    std::vector<Ref<Component>> list;
    for (Component* c : _live)
        if (c && !c->_destroyRequested) list.emplace_back(c);
    for (auto& ref : list)
        if (Component* c = ref.get()) c->OnQuit();
    while (!_roots.empty()) DestroyNow(_roots.back().get());
    _live.clear();
    _deadLive = 0;
    _hookIndexStale = true;
    _pendingStart.clear();
    ForEachSystem([&](SceneSystem& s) { s.OnQuit(); });
}

void Scene::Destroy(SceneObject* object) {
    if (!object || object->_destroyRequested) return;
    if (object->isTemplate()) return;  // templates belong to the resource cache
    object->_destroyRequested = true;
    SceneObject::NoteStructureChange();  // what is below it leaves the frame's walks
    _destroyObjects.emplace_back(object);
    // What is below it stops taking part in the frame now, not at the end of it.
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->_components) c->_destroyQueued = true;
        for (auto& ch : o->_children) stack.push_back(ch.get());
    }
}

void Scene::Destroy(Component* component) {
    if (!component || component->_destroyRequested || component->_destroyQueued) return;
    component->_destroyQueued = true;
    SceneObject::NoteStructureChange();
    _destroyComponents.emplace_back(component);
}

void Scene::DestroyImmediate(SceneObject* object) {
    if (object) DestroyNow(object);
}

void Scene::DestroyImmediate(Component* component) {
    if (component) DestroyComponentNow(component);
}

void Scene::TearDownComponent(Component* c, bool callHooks) {
    c->_destroyRequested = true;
    SceneObject::NoteStructureChange();
    ++c->_stopEpoch;
    if (callHooks && c->_enableCalled) {
        c->_enableCalled = false;
        c->OnDisable();
    }
    if (callHooks && c->_created) c->OnDestroy();
    if (c->_created && c->_liveIndex < _live.size() && _live[c->_liveIndex] == c) {
        _live[c->_liveIndex] = nullptr;
        ++_deadLive;
    }
}

void Scene::DestroyNow(SceneObject* object) {
    SceneObject::NoteStructureChange();
    // Hooks of the whole subtree run first (children before parents), then the tree is freed.
    std::vector<SceneObject*> order;
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        o->_destroyRequested = true;
        for (auto& ch : o->_children) stack.push_back(ch.get());
    }
    Ref<SceneObject> self(object);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        for (auto& c : (*it)->_components)
            if (!c->_destroyRequested) TearDownComponent(c.get(), true);
    }
    if (!self) return;  // a hook already freed it
    std::unique_ptr<SceneObject> owned;
    auto& list = object->_parent ? object->_parent->_children : _roots;
    auto found = std::find_if(list.begin(), list.end(), [object](auto& p) { return p.get() == object; });
    if (found != list.end()) {
        owned = std::move(*found);
        list.erase(found);
    }
    std::erase(_persistent, object->handle());
    owned.reset();
    SceneObject::NoteStructureChange();
}

void Scene::DestroyComponentNow(Component* component) {
    SceneObject::NoteStructureChange();
    SceneObject* o = component->gameObject();
    TearDownComponent(component, true);
    auto& list = o->_components;
    auto it = std::find_if(list.begin(), list.end(), [component](auto& p) { return p.get() == component; });
    if (it != list.end()) list.erase(it);
    SceneObject::NoteStructureChange();
}

void Scene::FlushDestroyed() {
    // Destruction hooks may destroy more: loop until nothing is left.
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        auto components = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (auto& ref : components)
            if (Component* c = ref.get()) DestroyComponentNow(c);
        auto objects = std::move(_destroyObjects);
        _destroyObjects.clear();
        for (auto& ref : objects)
            if (SceneObject* o = ref.get()) DestroyNow(o);
    }
    // Compact the update list only when enough of it is dead, keeping indices in step.
    if (_deadLive > 0 && _deadLive * 4 >= _live.size()) {
        std::erase(_live, nullptr);
        for (size_t i = 0; i < _live.size(); ++i) _live[i]->_liveIndex = i;
        _deadLive = 0;
        _hookIndexStale = true;
    }
}

void Scene::DontDestroyOnLoad(SceneObject* object) {
    if (object && !IsPersistent(object)) _persistent.push_back(object->handle());
}

bool Scene::IsPersistent(const SceneObject* object) const {
    return object && std::find(_persistent.begin(), _persistent.end(), object->handle()) != _persistent.end();
}

void Scene::UnloadNonPersistent() {
    std::vector<Ref<SceneObject>> doomed;
    for (auto& r : _roots)
        if (!IsPersistent(r.get())) doomed.emplace_back(r.get());
    for (auto& ref : doomed)
        if (SceneObject* o = ref.get()) DestroyNow(o);
}

SceneObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& r : _roots) {
        if (r->name != head || r->_destroyRequested) continue;
        if (slash == std::string_view::npos) return r.get();
        if (SceneObject* found = r->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

Object* Scene::FindReference(std::string_view reference, std::string& error) const {
    std::string_view path = reference, type;
    if (size_t hash = reference.find('#'); hash != std::string_view::npos) {
        path = reference.substr(0, hash);
        type = reference.substr(hash + 1);
    }
    if (path.empty() || path.front() != '/') {
        error = "a scene reference starts with \"/\"";
        return nullptr;
    }
    path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    SceneObject* obj = nullptr;
    for (auto& r : _roots) {
        if (r->_destroyRequested) continue;
        std::string_view name = r->name;
        constexpr std::string_view kClone = "(Clone)";
        const bool cloneOfHead =
            name.size() == head.size() + kClone.size() && name.starts_with(head) && name.ends_with(kClone);
        if (name != head && !cloneOfHead) continue;
        obj = slash == std::string_view::npos ? r.get() : r->Find(path.substr(slash + 1));
        if (obj) break;
    }
    if (!obj) {
        error = "no object \"/" + std::string(path) + "\" in the scene";
        return nullptr;
    }
    if (type.empty()) return obj;
    int skip = 0;
    if (size_t open = type.find('['); open != std::string_view::npos && type.back() == ']') {
        skip = std::atoi(std::string(type.substr(open + 1)).c_str());
        type = type.substr(0, open);
    }
    for (auto& c : obj->components())
        if (!c->destroyed() && type == c->TypeName() && skip-- == 0) return c.get();
    error = "\"/" + std::string(path) + "\" has no " + std::string(type);
    return nullptr;
}

void Scene::BindSceneReferences(SceneObject* root) {
    if (BoundEventBase::sceneReferencesLoaded == 0) return;
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->_components) {
            SceneReferenceBinder binder(*this, *c);
            c->Reflect(binder);
        }
        for (auto& child : o->_children) stack.push_back(child.get());
    }
}

size_t Scene::liveComponentCount() const {
    return static_cast<size_t>(std::count_if(_live.begin(), _live.end(), [](Component* c) { return c != nullptr; }));
}

void Scene::SortSystems() {
    std::stable_sort(_systems.begin(), _systems.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

}  // namespace engine
