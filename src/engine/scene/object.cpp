#include "engine/scene/object.h"

#include <vector>

namespace engine {

struct HandleTable {
    std::vector<Object::Slot> slots = std::vector<Object::Slot>(1);  // slot 0 stays empty
    std::vector<uint32_t> freeList;
    // Where Object::Find reads the slots: set again whenever they move.
    void Publish() {
        Object::sSlots = slots.data();
        Object::sSlotCount = static_cast<uint32_t>(slots.size());
    }
};

namespace {
HandleTable& Table() {
    // Never destroyed: objects held by other statics (the resource cache) die after it otherwise.
    static HandleTable* table = [] {
        auto* t = new HandleTable;
        t->Publish();
        return t;
    }();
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
        t.Publish();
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

}  // namespace engine
