#pragma once
// The live scene: root objects, the frame loop, clocks, timed routines, deferred destruction and
// the systems (physics, tweens, camera, rendering) that plug into the loop's phases.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/random.h"
#include "engine/scene/scene_object.h"
#include "engine/time/routine.h"
#include "engine/time/time.h"

namespace engine {

// A subsystem driven by the frame loop. Systems are owned by the scene.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void BeginFrame() {}  // before the pending first-active steps (input)
    virtual void PhysicsStep() {}  // after every OnFixedUpdate of one physics step
    virtual void AfterRoutines() {}  // tweens
    virtual void AfterLateUpdate() {}  // camera, rendering
    virtual void EndFrame() {}  // after the end-of-frame destruction
    // After every component's OnPause; after every OnQuit and the destruction of all objects, so
    // a system that saves sees the last values written by those hooks.
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnQuit() {}
    // Lower runs first within a phase; every system takes its rank from engine/scene/system_order.h.
    virtual int order() const { return 0; }
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene being run; set by the newest scene until it is destroyed.
    static Scene* Current();

    Time time;
    Random random;
    // Draws of what is only seen (particles): effects never shift the game's own draws, so a
    // run plays the same with or without them.
    Random effectsRandom;

    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Deep copy of `source` (a template or a live object) under `parent`, named "<name>(Clone)",
    // with references inside the copied tree remapped to the copy. Creation steps of components on
    // active objects run before it returns; null when one of them destroyed the copy.
    SceneObject* Instantiate(const SceneObject& source, SceneObject* parent = nullptr);
    SceneObject* Instantiate(const SceneObject& source, SceneObject* parent, Vec3 position, Quat rotation);
    // Takes a tree built outside the scene (a loaded template copy, a tree made in a test) and
    // makes it live under `parent`.
    SceneObject* Adopt(std::unique_ptr<SceneObject> root, SceneObject* parent = nullptr);

    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    void DestroyImmediate(SceneObject* object);
    void DestroyImmediate(Component* component);
    // Objects marked to survive a scene reload (the services hub).
    void DontDestroyOnLoad(SceneObject* object);
    bool IsPersistent(const SceneObject* object) const;
    // Destroys every root that was not marked persistent (between scene loads).
    void UnloadNonPersistent();

    // One whole frame of `dt` real seconds.
    void Frame(float dt);
    void Pause(bool paused);
    // Every quit hook, then the destruction of everything.
    void Quit();
    bool quitting() const { return _quitting; }

    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return _roots; }
    // Finds a live object by its path of names from a root ("Canvas/MenuHome/bPlay").
    SceneObject* Find(std::string_view path) const;
    // The object or component a scene reference names: "/Root/Child" or "/Root/Child#Type", with
    // "Type[n]" for the n-th component of that type. A root cloned from a template also answers to
    // the template's name ("/Game" finds "Game(Clone)"). Null, with the reason, when nothing is there.
    Object* FindReference(std::string_view reference, std::string& error) const;

    template <class T> T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        _systems.push_back(std::move(system));
        // A system added while a phase walks the list (a tween started from a click) joins at
        // the end and is sorted in once the walk is over.
        if (_systemWalks == 0) SortSystems();
        else _systemsUnsorted = true;
        return raw;
    }
    template <class T> T* GetSystem() const {
        // Systems stay until the scene goes: a system found once is remembered by its type.
        const void* key = SystemKey<T>();
        for (const auto& [k, system] : _systemsFound)
            if (k == key) return static_cast<T*>(system);
        for (auto& s : _systems)
            if (auto* t = dynamic_cast<T*>(s.get())) {
                _systemsFound.emplace_back(key, t);
                return t;
            }
        return nullptr;
    }

    RoutineRunner& routines() { return _routines; }
    size_t liveComponentCount() const;

    // Engine internals used by SceneObject and Component.
    void OnComponentAdded(Component* c);
    void OnActivated(SceneObject* object);
    void OnDeactivated(SceneObject* object);
    void OnComponentEnabledChanged(Component* c, bool enabled);

private:
    friend class SceneObject;
    void RunPendingStarts();
    void CreateComponents(std::vector<Component*>& fresh);
    void CollectUncreated(SceneObject* object, std::vector<Component*>& out);
    void BindSceneReferences(SceneObject* root);
    void DestroyNow(SceneObject* object);
    void DestroyComponentNow(Component* component);
    void TearDownComponent(Component* c, bool callHooks);
    void FlushDestroyed();
    void SortSystems();
    // Runs `f` on every running component whose type has frame hook `hook` (frame_hooks bit).
    template <class F> void ForEachRunning(uint8_t hook, F&& f);
    void IndexFrameHooks();
    template <class F> void ForEachSystem(F&& f);

    std::vector<std::unique_ptr<SceneObject>> _roots;
    std::vector<std::unique_ptr<SceneSystem>> _systems;
    // One address per system type asked for.
    template <class T> static const void* SystemKey() {
        static const char key = 0;
        return &key;
    }
    mutable std::vector<std::pair<const void*, void*>> _systemsFound;  // type key, the T*
    std::vector<Component*> _live;  // created components in creation order; null when gone
    size_t _deadLive = 0;  // nulls in _live
    // Places in _live of the components with each frame hook, in order; stale when _live grows
    // or is compacted (a component that goes leaves a null there, which the walk skips).
    std::vector<uint32_t> _hookIndex[3];
    bool _hookIndexStale = true;
    // The places of each hook's index whose component ran when it was made (started, enabled, on
    // an active object): what a frame walks while nothing is enabled, activated, started, made or
    // destroyed (the structure version and the starts made as they were then).
    std::vector<uint32_t> _runIndex[3];
    uint64_t _runIndexStructure[3] = {~0ull, ~0ull, ~0ull};
    uint64_t _runIndexStarts[3] = {~0ull, ~0ull, ~0ull};
    uint64_t _startsMade = 0;
    int _runningWalks = 0;
    std::vector<Ref<Component>> _pendingStart;
    uint64_t _pendingWalkVersion = ~0ull;  // structure version before the last pass over it
    size_t _pendingAfterWalk = 0;  // its length after that pass
    std::vector<Ref<SceneObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;
    std::vector<Handle> _persistent;
    RoutineRunner _routines;
    double _accumulator = 0;
    bool _quitting = false;
    bool _inFrame = false;
    int _systemWalks = 0;
    bool _systemsUnsorted = false;
};

}  // namespace engine
