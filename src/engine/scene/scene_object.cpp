/*
 * Keeps the tree of scene objects consistent while nodes are created, moved, switched on or off
 * and searched. Ownership runs downwards through unique pointers, while raw parent and scene
 * pointers run back up, so a move has to update both sides. The effective active flag is cached in
 * each node and recomputed down the subtree after a change. The scene hears of activation only
 * once that cache is right. File-wide counters record changes so that caches elsewhere can tell
 * when they are stale.
 */
#include "engine/scene/scene_object.h"

#include <algorithm>

#include "engine/scene/scene.h"

namespace engine {

namespace {
uint64_t gComponentAdditions = 0;
uint64_t gReparents = 0;
uint64_t gStructure = 0;
}  // namespace

uint64_t SceneObject::structureVersion() { return gStructure; }
void SceneObject::NoteStructureChange() { ++gStructure; }

uint64_t SceneObject::componentAdditions() { return gComponentAdditions; }
uint64_t SceneObject::reparentCount() { return gReparents; }

SceneObject::SceneObject(std::string n) : name(std::move(n)) {}

// Members are destroyed in reverse order of declaration, which would take the components before
// the children, so the explicit clears set the order.
SceneObject::~SceneObject() {
    // Children first, then components, so a component's teardown still sees its object.
    _children.clear();
    _components.clear();
}

// The scene is told only when the effective state flips: under an inactive parent, a switch from
// false to true changes _activeSelf but sends no OnActivated.
void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    bool wasActive = _activeInHierarchy;
    _activeSelf = active;
    RefreshActiveInHierarchy();
    if (_scene && wasActive != _activeInHierarchy) {
        if (_activeInHierarchy) _scene->OnActivated(this);
        else _scene->OnDeactivated(this);
    }
}

// Reads the parent's cached flag, so it must run from the top down; each node is settled before
// its children look at it.
void SceneObject::RefreshActiveInHierarchy() {
    ++gStructure;
    _activeInHierarchy = _activeSelf && (!_parent || _parent->_activeInHierarchy);
    for (auto& c : _children) c->RefreshActiveInHierarchy();
}

int SceneObject::siblingIndex() const {
    if (!_parent) return 0;
    for (size_t i = 0; i < _parent->_children.size(); ++i)
        if (_parent->_children[i].get() == this) return static_cast<int>(i);
    return 0;
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
    if (newParent == _parent || newParent == this || (newParent && newParent->IsDescendantOf(this))) return;
    ++gReparents;
    // Read before the links change, since world values depend on the current parent.
    Vec3 worldPos = _transform.position();
    Quat worldRot = _transform.rotation();
    Vec3 worldScale = _transform.lossyScale();
    bool wasActive = _activeInHierarchy;

    std::unique_ptr<SceneObject> self;
    auto take = [&](std::vector<std::unique_ptr<SceneObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
        if (it != list.end()) {
            // Ownership leaves the slot before the erase, which then drops an empty pointer
            // instead of deleting this object.
            self = std::move(*it);
            list.erase(it);
        }
    };
    if (_parent) take(_parent->_children);
    else if (_scene) take(_scene->_roots);
    if (!self) self.reset(this);  // an unowned root (a template being built)

    _parent = newParent;
    if (newParent) {
        newParent->_children.push_back(std::move(self));
        if (newParent->_scene != _scene) SetSceneRecursive(newParent->_scene);
    } else if (_scene) {
        _scene->_roots.push_back(std::move(self));
    } else {
        self.release();  // stays owned by whoever held it
    }

    if (worldPositionStays) {
        _transform.SetPosition(worldPos);
        _transform.SetRotation(worldRot);
        Vec3 ps = newParent ? newParent->_transform.lossyScale() : Vec3::One();
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        // Local scale is world scale divided by the new parent's, per axis: 6 under a parent of 2
        // gives 3. An axis where the parent's scale is 0 keeps the world value.
        _transform.SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    } else {
        _transform.Touch();
    }
    RefreshActiveInHierarchy();
    if (_scene && wasActive != _activeInHierarchy) {
        if (_activeInHierarchy) _scene->OnActivated(this);
        else _scene->OnDeactivated(this);
    }
}

SceneObject* SceneObject::CreateChild(std::string childName) {
    auto child = std::make_unique<SceneObject>(std::move(childName));
    SceneObject* raw = child.get();
    raw->_parent = this;
    raw->_scene = _scene;
    _children.push_back(std::move(child));
    raw->RefreshActiveInHierarchy();
    return raw;
}

// Empty and "." parts are skipped, so "A//B" equals "A/B". Going ".." above the root ends the walk
// with null. Among children of the same name the first one not marked for destruction wins.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = cur->_parent;
            continue;
        }
        const SceneObject* next = nullptr;
        for (auto& c : cur->_children)
            if (c->name == part && !c->_destroyRequested) {
                next = c.get();
                break;
            }
        cur = next;
    }
    return const_cast<SceneObject*>(cur);
}

std::string SceneObject::Path() const {
    std::string p = name;
    for (const SceneObject* o = _parent; o; o = o->_parent) p = o->name + "/" + p;
    return p;
}

// An object counts as its own descendant; SetParent uses this walk to refuse moves that would form
// a cycle.
bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = this; o; o = o->_parent)
        if (o == ancestor) return true;
    return false;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    ++gComponentAdditions;
    ++gStructure;
    Component* raw = component.get();
    raw->_object = this;
    _components.push_back(std::move(component));
    // Called last, so the scene receives a component that already has its object and is in the
    // list.
    if (_scene) _scene->OnComponentAdded(raw);
    return raw;
}

std::unique_ptr<Component> SceneObject::RemoveTemplateComponent(Component* component) {
    if (_scene) return nullptr;
    for (auto it = _components.begin(); it != _components.end(); ++it) {
        if (it->get() != component) continue;
        std::unique_ptr<Component> out = std::move(*it);
        _components.erase(it);
        // The caller now owns the component, so its link to the template is cut.
        out->_object = nullptr;
        return out;
    }
    return nullptr;
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (auto& c : _children) c->SetSceneRecursive(scene);
}

}  // namespace engine
