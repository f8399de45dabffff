#pragma once
// Timed routines: per-frame steps owned by a component, advanced by the frame loop after the frame
// updates. A routine never runs in the frame that started it; it ends silently when its owner is
// destroyed or its owner's object becomes inactive (a stopped routine never resumes).
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/ref.h"

namespace engine {

class Component;

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class RoutineRunner {
public:
    RoutineHandle Start(Component* owner, std::function<bool()> step, int64_t frame);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    // Steps every routine started before `frame`; drops the finished and the orphaned ones.
    void Advance(int64_t frame);
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const { return _routines.size(); }
    void Clear() { _routines.clear(); }

private:
    struct Routine {
        uint64_t id;
        Ref<Component> owner;
        uint32_t epoch;
        int64_t startFrame;
        std::function<bool()> step;
        bool stopped = false;
    };
    bool Alive(const Routine& r) const;
    std::vector<Routine> _routines;
    uint64_t _nextId = 0;
};

}  // namespace engine
