#pragma once
// Base of every behaviour attached to a scene object. The engine calls the hooks in this order:
// OnCreate, OnEnable, OnStart (once, before the first frame or physics step), OnFixedUpdate, the
// trigger and contact hooks, OnUpdate, OnLateUpdate, OnDisable, OnPause, OnQuit, OnDestroy.
// Inactive objects and disabled components get no frame, physics or contact hooks.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/object.h"
#include "engine/reflection/reflect.h"
#include "engine/time/routine.h"

namespace engine {

class Scene;
class SceneObject;
class Transform;
struct Collision2D;
class Collider2D;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject* gameObject() const { return _object; }
    Transform& transform() const;
    Scene* scene() const;
    const std::string& name() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and created.
    bool isActiveAndEnabled() const;

    // Registered type name ("RigidBody2D", "Game", ...).
    const char* TypeName() const;

    virtual void Reflect(Reflector& r);

    // Lifecycle hooks.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFixedUpdate() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnQuit() {}
    virtual void OnDestroy() {}

    // Physics hooks, called after the step for both colliders' objects and their bodies' objects.
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionStay2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}

    // Timed routines owned by this component: they end without calling back when it is destroyed
    // or its object becomes inactive. `step` returns false when the routine is over.
    RoutineHandle StartRoutine(std::function<bool()> step);
    RoutineHandle InvokeAfter(float delay, std::function<void()> fn, bool unscaledTime = false);
    RoutineHandle InvokeRepeating(float delay, float rate, std::function<void()> fn, bool unscaledTime = false);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Convenience lookups on the owning object.
    template <class T> T* GetComponent() const;

    // Engine bookkeeping.
    bool created() const { return _created; }
    bool started() const { return _started; }
    bool destroyed() const { return _destroyRequested; }
    uint32_t stopEpoch() const { return _stopEpoch; }

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* _object = nullptr;
    bool _enabled = true;
    bool _created = false;
    bool _enableCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _started = false;
    bool _startQueued = false;
    bool _destroyRequested = false;
    uint32_t _stopEpoch = 0;  // bumped when routines are stopped by deactivation
    size_t _liveIndex = 0;    // place in the scene's update list
};

}  // namespace engine
