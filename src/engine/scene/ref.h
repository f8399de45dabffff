#pragma once
// Ref<T>: a weak, generation-checked handle to a scene object, component or asset. It tests false
// once its target is destroyed. T may be any type a live Object can be cast to (interfaces too).
#include <type_traits>

#include "engine/scene/object.h"

namespace engine {

class RefBase {
public:
    Handle handle() const { return _handle; }
    Object* object() const { return Object::Find(_handle); }
    void Reset() {
        _handle = {};
        _ptr = nullptr;
    }

protected:
    Handle _handle;
    void* _ptr = nullptr;  // the target as T*, valid only while the handle is live
};

template <class T> class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Set(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    Ref(const Ref<U>& other) {
        Set(other.get());
    }

    void Set(T* target) {
        if (!target) {
            Reset();
            return;
        }
        Object* obj;
        if constexpr (std::is_base_of_v<Object, T>) obj = target;
        else obj = dynamic_cast<Object*>(target);
        _handle = obj ? obj->handle() : Handle{};
        _ptr = obj ? target : nullptr;
    }
    // Points this Ref at an Object, when it is a T; otherwise clears it.
    bool SetObject(Object* obj) {
        T* t = obj ? dynamic_cast<T*>(obj) : nullptr;
        Set(t);
        return t != nullptr || obj == nullptr;
    }

    T* get() const { return Object::Find(_handle) ? static_cast<T*>(_ptr) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return _handle == o._handle; }
    bool operator==(const T* p) const { return get() == p; }
};

}  // namespace engine
