/*
 * Keeps at most one ready clone per template: Prepare makes it, Take hands it over and forgets it,
 * and a Take with nothing held clones on the spot, so callers get a copy either way.
 */
#include "engine/reflection/prepared_copies.h"

#include <algorithm>

#include "engine/reflection/clone.h"

namespace engine {
namespace {

std::unique_ptr<SceneObject> NamedCopy(const SceneObject& source) {
    auto copy = CloneTree(source);
    copy->name += "(Clone)";
    return copy;
}

}  // namespace

bool PreparedCopies::Holds(const SceneObject& source) const {
    return std::ranges::any_of(_entries, [&](const Entry& e) { return e.source.get() == &source; });
}

bool PreparedCopies::Prepare(const SceneObject& source) {
    // Entries whose template is gone are dropped first, which also destroys their unused copies.
    std::erase_if(_entries, [](const Entry& e) { return !e.source; });
    if (Holds(source)) return false;
    // The cast is there because Ref holds a non-const object; the template is not changed here.
    _entries.push_back({Ref<SceneObject>(const_cast<SceneObject*>(&source)), NamedCopy(source)});
    return true;
}

std::unique_ptr<SceneObject> PreparedCopies::Take(const SceneObject& source) {
    auto it = std::ranges::find_if(_entries, [&](const Entry& e) { return e.source.get() == &source; });
    if (it == _entries.end()) return NamedCopy(source);
    // Moved out before the erase, which would otherwise destroy the copy with its entry.
    auto copy = std::move(it->copy);
    _entries.erase(it);
    return copy;
}

}  // namespace engine
