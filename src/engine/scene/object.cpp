#include "engine/scene/object.h"

#include <vector>

namespace engine {
namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct HandleTable {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 stays empty
    std::vector<uint32_t> freeList;
};
HandleTable& Table() {
    // Never destroyed: objects held by other statics (the resource cache) die after it otherwise.
    static HandleTable* table = new HandleTable;
    return *table;
}
}  // namespace

Object::Object() {
    auto& t = Table();
    uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].object = this;
    _handle = {index, t.slots[index].generation};
}

Object::~Object() {
    auto& t = Table();
    Slot& slot = t.slots[_handle.index];
    slot.object = nullptr;
    ++slot.generation;
    t.freeList.push_back(_handle.index);
}

Object* Object::Find(Handle h) {
    auto& t = Table();
    if (h.index == 0 || h.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[h.index];
    return slot.generation == h.generation ? slot.object : nullptr;
}

}  // namespace engine
