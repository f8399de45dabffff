#pragma once
// A node of the scene graph: name, tag, layer, own active flag, a transform, its components and
// its ordered children. Children are owned by their parent; roots by the Scene. Objects that
// belong to no scene are templates: they never run, only their clones do.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace engine {

class Scene;

// An object's layer, read and assigned as an int. Assigning another value counts a change
// (changes()), so what filters by layer (the physics) looks at its colliders again only when
// some layer changed.
class LayerField {
public:
    LayerField(int value = 0) : _value(value) {}
    LayerField(const LayerField&) = default;
    LayerField& operator=(int value) {
        if (value != _value) {
            _value = value;
            ++_changes;
        }
        return *this;
    }
    LayerField& operator=(const LayerField& other) { return *this = other._value; }
    operator int() const { return _value; }
    // Grows with every change of any object's layer.
    static uint64_t changes() { return _changes; }

private:
    int _value;
    static inline uint64_t _changes = 0;
};

class SceneObject : public Object {
public:
    explicit SceneObject(std::string name = "GameObject");
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    LayerField layer;

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    Scene* scene() const { return _scene; }
    bool isTemplate() const { return _scene == nullptr; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    SceneObject* parent() const { return _parent; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return _children; }
    int childCount() const { return static_cast<int>(_children.size()); }
    SceneObject* child(int i) const { return _children[static_cast<size_t>(i)].get(); }
    int siblingIndex() const;
    // Moves this object under `parent` (null: a root of its scene). With worldPositionStays the
    // world placement is kept, otherwise the local one.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    // Creates an empty child object (live when this object is live).
    SceneObject* CreateChild(std::string childName);
    // Finds a descendant by a "A/B/C" path of names; "" or "." is this object.
    SceneObject* Find(std::string_view path) const;
    // Path of names from the root, "Root/A/B".
    std::string Path() const;
    bool IsDescendantOf(const SceneObject* ancestor) const;

    template <class T, class... Args> T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        component->SetContactHooks(ContactHooksOf<T>());
        component->SetFrameHooks(FrameHooksOf<T>());
        return static_cast<T*>(AddComponent(std::move(component)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);
    // Takes a component out of a template (an object of no scene), for loaders that leave out a
    // component they could not load. Null for a live object or a component it does not hold.
    std::unique_ptr<Component> RemoveTemplateComponent(Component* component);
    // Grows with every component added to any object: caches of who listens compare it.
    static uint64_t componentAdditions();
    // Grows with every SetParent that moves a live or template object: depths may have changed.
    static uint64_t reparentCount();
    // Grows whenever the shape of any scene changes: objects activated, deactivated, added,
    // moved or destroyed, components added, enabled, disabled, created or destroyed. Caches of
    // what is live (the UI's layout order) compare it.
    static uint64_t structureVersion();
    static void NoteStructureChange();
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    template <class T> T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
        return out;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy && !isTemplate()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& c : _children)
            if (includeInactive || c->_activeSelf)
                if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T> T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->_parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    bool destroyRequested() const { return _destroyRequested; }

private:
    friend class Scene;
    friend class Transform;
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !isTemplate() && !_activeInHierarchy) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto& c : _children) c->CollectInChildren<T>(out, includeInactive);
    }
    void SetSceneRecursive(Scene* scene);
    void RefreshActiveInHierarchy();

    Transform _transform{*this};
    Scene* _scene = nullptr;
    SceneObject* _parent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyRequested = false;
};

template <class T> T* Component::GetComponent() const { return _object ? _object->GetComponent<T>() : nullptr; }

}  // namespace engine
