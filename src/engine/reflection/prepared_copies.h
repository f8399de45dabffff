#pragma once
// Copies of templates made ahead, on frames with time to spare, for the Instantiate of a busy
// frame (the one that starts a level). A copy is handed out only for the template object it was
// made from: the template is held by a generation-checked handle, so a template released and
// another loaded at the same address never matches. Templates are not edited once loaded, so a
// copy made ahead is the copy that would be made now.
#include <memory>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace engine {

class PreparedCopies {
public:
    // Makes a copy of `source` unless one is held; true when it made one.
    bool Prepare(const SceneObject& source);
    bool Holds(const SceneObject& source) const;
    // The copy held for `source`, or a fresh one, named as Scene::Instantiate names its copies.
    std::unique_ptr<SceneObject> Take(const SceneObject& source);
    // Drops every copy not taken (made for templates no longer wanted).
    void Clear() { _entries.clear(); }
    int size() const { return static_cast<int>(_entries.size()); }

private:
    struct Entry {
        Ref<SceneObject> source;
        std::unique_ptr<SceneObject> copy;
    };
    std::vector<Entry> _entries;
};

}  // namespace engine
