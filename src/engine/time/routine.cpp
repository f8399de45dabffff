#include "engine/time/routine.h"

#include "engine/scene/component.h"

namespace engine {

RoutineHandle RoutineRunner::Start(Component* owner, std::function<bool()> step, int64_t frame) {
    Routine r{++_nextId, Ref<Component>(owner), owner ? owner->stopEpoch() : 0, frame, std::move(step)};
    _routines.push_back(std::move(r));
    return {_nextId};
}

void RoutineRunner::Stop(RoutineHandle handle) {
    for (auto& r : _routines)
        if (r.id == handle.id) r.stopped = true;
}

void RoutineRunner::StopAll(const Component* owner) {
    for (auto& r : _routines)
        if (r.owner.get() == owner) r.stopped = true;
}

bool RoutineRunner::Alive(const Routine& r) const {
    if (r.stopped) return false;
    Component* owner = r.owner.get();
    return owner && !owner->destroyed() && owner->stopEpoch() == r.epoch;
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
    for (auto& r : _routines)
        if (r.id == handle.id) return Alive(r);
    return false;
}

void RoutineRunner::Advance(int64_t frame) {
    // Routines started while stepping are appended and wait for the next frame.
    size_t count = _routines.size();
    for (size_t i = 0; i < count; ++i) {
        if (!Alive(_routines[i])) {
            _routines[i].stopped = true;
            continue;
        }
        if (_routines[i].startFrame >= frame) continue;
        // The step may start routines (reallocating the vector): hold the function outside it
        // while it runs, then put it back with whatever state it keeps.
        auto step = std::move(_routines[i].step);
        bool goOn = step();
        _routines[i].step = std::move(step);
        if (!goOn) _routines[i].stopped = true;
    }
    std::erase_if(_routines, [this](const Routine& r) { return !Alive(r); });
}

}  // namespace engine
