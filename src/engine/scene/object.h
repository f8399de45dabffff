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
    // The live object behind a handle, or null when it has been destroyed.
    static Object* Find(Handle h);

private:
    Handle _handle;
};

}  // namespace engine
