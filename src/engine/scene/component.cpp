/*
 * Forwards a component's requests to its object and scene, and builds timed calls from polled
 * steps. InvokeAfter and InvokeRepeating wrap a callback in a step that compares the scene's clock
 * with a due time, and StartRoutine hands that step to the scene's routines. Without a scene they
 * return an empty handle and schedule nothing.
 */
#include "engine/scene/component.h"

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"

namespace engine {

Transform& Component::transform() const { return _object->transform(); }
Scene* Component::scene() const { return _object ? _object->scene() : nullptr; }
const std::string& Component::name() const { return _object->name; }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Counted before the hooks run, so a frame walk in progress sees that its list of running
    // components is stale.
    SceneObject::NoteStructureChange();
    if (Scene* s = scene()) s->OnComponentEnabledChanged(this, enabled);
}

bool Component::isActiveAndEnabled() const {
    return _enabled && _created && !_destroyRequested && _object && _object->activeInHierarchy() && _object->scene();
}

const char* Component::TypeName() const {
    // typeid on *this gives the derived type, so the lookup works from this base method.
    const ComponentType* t = TypeRegistry::Get().FindComponent(typeid(*this));
    return t ? t->name.c_str() : "Component";
}

void Component::Reflect(Reflector& r) { r("enabled", _enabled); }

RoutineHandle Component::StartRoutine(std::function<bool()> step) {
    Scene* s = scene();
    if (!s) return {};
    return s->routines().Start(this, std::move(step), s->time.frameCount);
}

RoutineHandle Component::InvokeAfter(float delay, std::function<void()> fn, bool unscaledTime) {
    Scene* s = scene();
    if (!s) return {};
    const Time* t = &s->time;
    double start = unscaledTime ? t->unscaledTime : t->time;
    return StartRoutine([t, start, delay, fn = std::move(fn), unscaledTime] {
        double now = unscaledTime ? t->unscaledTime : t->time;
        // The small tolerance absorbs rounding of the frame clock.
        if (now - start + 1e-7 < delay) return true;
        fn();
        return false;
    });
}

RoutineHandle Component::InvokeRepeating(float delay, float rate, std::function<void()> fn, bool unscaledTime) {
    Scene* s = scene();
    if (!s) return {};
    const Time* t = &s->time;
    double start = unscaledTime ? t->unscaledTime : t->time;
    double next = start + delay;
    return StartRoutine([t, next, rate, fn = std::move(fn), unscaledTime]() mutable {
        double now = unscaledTime ? t->unscaledTime : t->time;
        // At most one call per frame; the schedule keeps its own beat so calls do not drift.
        if (now + 1e-7 < next) return true;
        fn();
        // Counts from the due time: with rate 0.5 and a call due at 2.0 but made at 2.1, the next
        // is due at 2.5. A zero or negative rate leaves it due, so fn runs at every step.
        next += rate > 0 ? rate : 0;
        return true;
    });
}

void Component::StopRoutine(RoutineHandle handle) {
    if (Scene* s = scene()) s->routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (Scene* s = scene()) s->routines().StopAll(this);
}

}  // namespace engine
