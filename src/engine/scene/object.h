#pragma once
// Base of everything a Ref can point at (scene objects, components, assets). Each live Object holds
// one slot of a handle table; the slot's generation changes when the object dies, so stale handles
// can tell.
#include <cstdint>

namespace engine {

struct Handle {
    uint32_t index = 0;  // 0: no object
    uint32_t generation = 0;
    constexpr bool operator==(const Handle&) const = default;
};

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    Handle handle() const { return _handle; }
    // The live object behind a handle, or null when it has been destroyed. Inline: every Ref
    // read asks it.
    static Object* Find(Handle h) {
        if (h.index >= sSlotCount) return nullptr;
        const Slot& slot = sSlots[h.index];
        return slot.generation == h.generation ? slot.object : nullptr;
    }

private:
    friend struct HandleTable;
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    // The handle table's slots as of its last growth (slot 0 stays empty).
    inline static const Slot* sSlots = nullptr;
    inline static uint32_t sSlotCount = 0;
    Handle _handle;
};

}  // namespace engine
