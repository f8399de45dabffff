#pragma once
// Base of every behaviour attached to a scene object. The engine calls the hooks in this order:
// OnCreate, OnEnable, OnStart (once, before the first frame or physics step), OnFixedUpdate, the
// trigger and contact hooks, OnUpdate, OnLateUpdate, OnDisable, OnPause, OnQuit, OnDestroy.
// Inactive objects and disabled components get no frame, physics or contact hooks.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/reflection/reflect.h"
#include "engine/scene/object.h"
#include "engine/time/routine.h"

namespace engine {

class FieldCheck;
class Scene;
class SceneObject;
class Transform;
struct Collision2D;
class Collider2D;

// The contact hooks a component type overrides, as bits. `kStaysAtRest`: it hears its stay hooks
// also while the pair is at rest (no awake body on either side, so nothing about the contact can
// change): every type with a stay hook does, unless it declares
// `static constexpr bool kNoStaysAtRest = true` (its stay hook would only do again what it did).
namespace contact_hooks {
constexpr uint8_t kTriggerEnter = 1, kTriggerStay = 2, kTriggerExit = 4;
constexpr uint8_t kCollisionEnter = 8, kCollisionStay = 16, kCollisionExit = 32;
constexpr uint8_t kStaysAtRest = 64;
constexpr uint8_t kAll = 127;
}  // namespace contact_hooks

// The per-frame hooks a component type overrides, as bits.
namespace frame_hooks {
constexpr uint8_t kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4;
constexpr uint8_t kAll = 7;
}  // namespace frame_hooks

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
    // Called once a template's fields are loaded: records every field value this type cannot work
    // with. A component with problems is left out of the template.
    virtual void CheckFields(FieldCheck& /*check*/) const {}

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
    // Contact hooks this component's type overrides (contact_hooks bits): contact delivery skips
    // components without the hook. Set from the type where it is made (AddComponent<T>, the type
    // registry); a component made elsewhere keeps all bits and hears every hook.
    uint8_t contactHooks() const { return _contactHooks; }
    void SetContactHooks(uint8_t hooks) { _contactHooks = hooks; }
    // Frame hooks this component's type overrides (frame_hooks bits), set the same way: the
    // scene's frame walks only the components that have the hook.
    uint8_t frameHooks() const { return _frameHooks; }
    void SetFrameHooks(uint8_t hooks) { _frameHooks = hooks; }
    bool created() const { return _created; }
    bool started() const { return _started; }
    bool destroyed() const { return _destroyRequested; }
    // Queued by Destroy (itself or an object above it): it gets no more frame or physics-step
    // calls, though it lives until the end of the frame.
    bool destroyQueued() const { return _destroyQueued; }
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
    bool _destroyQueued = false;
    uint8_t _contactHooks = contact_hooks::kAll;
    uint8_t _frameHooks = frame_hooks::kAll;
    uint32_t _stopEpoch = 0;  // bumped when routines are stopped by deactivation
    size_t _liveIndex = 0;  // place in the scene's update list
};

// The contact hooks T overrides, from the types of its member pointers: a hook T does not
// override is still Component's own. An override T hides from this check counts as present.
template <class T> constexpr uint8_t ContactHooksOf() {
    using namespace contact_hooks;
    using TriggerHook = void (Component::*)(Collider2D*);
    using CollisionHook = void (Component::*)(const Collision2D&);
    uint8_t hooks = 0;
    if (!requires { requires std::is_same_v<decltype(&T::OnTriggerEnter2D), TriggerHook>; }) hooks |= kTriggerEnter;
    if (!requires { requires std::is_same_v<decltype(&T::OnTriggerStay2D), TriggerHook>; }) hooks |= kTriggerStay;
    if (!requires { requires std::is_same_v<decltype(&T::OnTriggerExit2D), TriggerHook>; }) hooks |= kTriggerExit;
    if (!requires { requires std::is_same_v<decltype(&T::OnCollisionEnter2D), CollisionHook>; })
        hooks |= kCollisionEnter;
    if (!requires { requires std::is_same_v<decltype(&T::OnCollisionStay2D), CollisionHook>; }) hooks |= kCollisionStay;
    if (!requires { requires std::is_same_v<decltype(&T::OnCollisionExit2D), CollisionHook>; }) hooks |= kCollisionExit;
    if ((hooks & (kTriggerStay | kCollisionStay)) && !requires { requires T::kNoStaysAtRest; }) hooks |= kStaysAtRest;
    return hooks;
}

// The frame hooks T overrides, found as ContactHooksOf finds the contact hooks.
template <class T> constexpr uint8_t FrameHooksOf() {
    using namespace frame_hooks;
    using Hook = void (Component::*)();
    uint8_t hooks = 0;
    if (!requires { requires std::is_same_v<decltype(&T::OnFixedUpdate), Hook>; }) hooks |= kFixedUpdate;
    if (!requires { requires std::is_same_v<decltype(&T::OnUpdate), Hook>; }) hooks |= kUpdate;
    if (!requires { requires std::is_same_v<decltype(&T::OnLateUpdate), Hook>; }) hooks |= kLateUpdate;
    return hooks;
}

}  // namespace engine
