#pragma once
// Event<Args...>: listeners added in code. BoundEvent<Args...> adds the persistent calls authored in
// data (target, operation, optional constant argument); they are loaded, cloned and remapped with
// their owner like any reflected field, and run before the code listeners.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/reflection/argument.h"
#include "engine/scene/ref.h"

namespace engine {

using ListenerId = int;

template <class... Args> class Event {
public:
    using Listener = std::function<void(Args...)>;

    ListenerId AddListener(Listener listener) {
        ListenerId id = ++_nextId;
        _listeners.emplace_back(id, std::move(listener));
        return id;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(_listeners, [id](const auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { _listeners.clear(); }
    size_t ListenerCount() const { return _listeners.size(); }

    void Invoke(Args... args) {
        // A listener may add or remove listeners: run over a copy.
        auto listeners = _listeners;
        for (auto& [id, fn] : listeners) fn(args...);
    }

    // Runtime listeners are never copied with a clone.
    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

private:
    std::vector<std::pair<ListenerId, Listener>> _listeners;
    ListenerId _nextId = 0;
};

struct PersistentCall {
    Ref<Object> target;  // a scene object or a component
    std::string operation;
    Argument argument;  // monostate: none authored (the event's own argument is passed, if any)
    // A scene reference ("/Game#Game"): the target is looked up in the live scene when the clone
    // goes live (Scene::Adopt), and again when the event fires while it is still unfound.
    std::string scenePath = {};
};

class BoundEventBase {
public:
    std::vector<PersistentCall> persistentCalls;

    // Counts the scene-referencing calls ever loaded: while there are none, objects going live
    // skip the search for them.
    static inline int sceneReferencesLoaded = 0;

protected:
    // Runs every authored call; `dynamic` is the event's first argument, when it has one.
    void InvokePersistent(const Argument& dynamic);
};

template <class T> Argument ToArgument(const T& v) {
    if constexpr (std::is_same_v<T, bool>) return v;
    else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) return static_cast<int>(v);
    else if constexpr (std::is_floating_point_v<T>) return static_cast<float>(v);
    else if constexpr (std::is_convertible_v<T, std::string>) return std::string(v);
    else return std::monostate{};
}

template <class... Args> class BoundEvent : public BoundEventBase, public Event<Args...> {
public:
    void Invoke(Args... args) {
        if constexpr (sizeof...(Args) == 0) {
            InvokePersistent(std::monostate{});
        } else {
            InvokePersistent(FirstArgument(args...));
        }
        Event<Args...>::Invoke(args...);
    }

private:
    template <class A, class... Rest> static Argument FirstArgument(const A& a, const Rest&...) {
        return ToArgument(a);
    }
};

}  // namespace engine
