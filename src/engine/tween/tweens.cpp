/*
 * Builds value tweens and sequences and hands them to the TweenSystem of a scene. The tween makers
 * all go through Start, which sets the target, finds the scene and plays the tween; they differ
 * only in the getter and setter they pass. Nothing is applied during these calls: the first step
 * comes with the system's Advance, so settings chained on the returned pointer are in place by
 * then.
 */
#include "engine/tween/tweens.h"

#include "engine/common/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tween_system.h"

namespace engine {
namespace {

// An object or component without a scene gives null and does not fall back to the current scene.
// Any other target, null included, uses the current one.
Scene* SceneOf(Object* target) {
    if (auto* o = dynamic_cast<SceneObject*>(target)) return o->scene();
    if (auto* c = dynamic_cast<Component*>(target)) return c->gameObject() ? c->gameObject()->scene() : nullptr;
    return Scene::Current();
}

// A null target is allowed: the tween then never counts as having lost its target, and runs until
// it ends or is killed through its pointer.
template <class T> std::shared_ptr<ValueTween<T>> Start(Object* target, std::function<T()> get,
                                                        std::function<void(T)> set, T to, float duration) {
    auto tween = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), to, duration);
    tween->SetTarget(target);
    Scene* scene = SceneOf(target);
    // A template or a scene-less caller gets a tween that never plays, and an error saying why.
    if (!scene) {
        Log::Error("Tweens: no scene to play in (the target is not live)");
        // Killed without completing, so the setter is never called. The pointer is still valid for
        // chaining, and killed() tells the caller what happened.
        tween->Kill();
        return tween;
    }
    return TweenSystem::Of(*scene).Play(tween);
}

}  // namespace

// In these overloads a null getter leaves the start at the type's default value, 0 here, unless
// From gives one. With a null setter the tween runs but shows nothing.
std::shared_ptr<ValueTween<float>> Tweens::To(Object* target, std::function<float()> get,
                                              std::function<void(float)> set, float to, float duration) {
    return Start<float>(target, std::move(get), std::move(set), to, duration);
}
std::shared_ptr<ValueTween<Vec2>> Tweens::To(Object* target, std::function<Vec2()> get, std::function<void(Vec2)> set,
                                             Vec2 to, float duration) {
    return Start<Vec2>(target, std::move(get), std::move(set), to, duration);
}
std::shared_ptr<ValueTween<Vec3>> Tweens::To(Object* target, std::function<Vec3()> get, std::function<void(Vec3)> set,
                                             Vec3 to, float duration) {
    return Start<Vec3>(target, std::move(get), std::move(set), to, duration);
}
std::shared_ptr<ValueTween<Color>> Tweens::To(Object* target, std::function<Color()> get,
                                              std::function<void(Color)> set, Color to, float duration) {
    return Start<Color>(target, std::move(get), std::move(set), to, duration);
}

// The lambdas hold the object by pointer: the tween only calls them while its target lives.
std::shared_ptr<ValueTween<Vec3>> Tweens::LocalMove(SceneObject* object, Vec3 to, float duration) {
    // `object` must not be null, here and in the other transform tweens, since the lambdas follow
    // it. Every step writes all three coordinates, so a LocalMoveX playing on the same object
    // competes with this one for x.
    return Start<Vec3>(
        object, [object] { return object->transform().localPosition(); },
        [object](Vec3 p) { object->transform().SetLocalPosition(p); }, to, duration);
}

namespace {
// Axis 0 is x, 1 is y and anything else is z.
std::shared_ptr<ValueTween<float>> MoveAxis(SceneObject* object, int axis, float to, float duration) {
    return Start<float>(
        object,
        [object, axis] {
            Vec3 p = object->transform().localPosition();
            return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
        },
        [object, axis](float v) {
            // The position is read afresh on each step and only one coordinate replaced, so moves
            // along different axes can play together: at (1, 2, 3), axis 1 with v = 5 gives (1, 5,
            // 3).
            Vec3 p = object->transform().localPosition();
            (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
            object->transform().SetLocalPosition(p);
        },
        to, duration);
}
}  // namespace

std::shared_ptr<ValueTween<float>> Tweens::LocalMoveX(SceneObject* object, float to, float duration) {
    return MoveAxis(object, 0, to, duration);
}
std::shared_ptr<ValueTween<float>> Tweens::LocalMoveY(SceneObject* object, float to, float duration) {
    return MoveAxis(object, 1, to, duration);
}
std::shared_ptr<ValueTween<float>> Tweens::LocalMoveZ(SceneObject* object, float to, float duration) {
    return MoveAxis(object, 2, to, duration);
}

std::shared_ptr<ValueTween<Vec3>> Tweens::Scale(SceneObject* object, Vec3 to, float duration) {
    return Start<Vec3>(
        object, [object] { return object->transform().localScale(); },
        [object](Vec3 s) { object->transform().SetLocalScale(s); }, to, duration);
}

std::shared_ptr<ValueTween<Color>> Tweens::Colour(Object* target, std::function<Color()> get,
                                                  std::function<void(Color)> set, Color to, float duration) {
    return Start<Color>(target, std::move(get), std::move(set), to, duration);
}

std::shared_ptr<ValueTween<float>> Tweens::Fill(Object* target, std::function<float()> get,
                                                std::function<void(float)> set, float to, float duration) {
    // The null test has to be in here: the wrapper itself is never empty, so ValueTween's own test
    // of its setter always passes. A curve value that gives 1.1 reaches `set` as 1.
    auto clamped = [set = std::move(set)](float v) {
        if (set) set(Clamp01(v));
    };
    return Start<float>(target, std::move(get), std::move(clamped), Clamp01(to), duration);
}

// There is no getter, so From supplies the start; it is in time because the tween has not been
// stepped yet. From 10 to 20, an eased value of 0.26 gives 12.6, shown as 13.
std::shared_ptr<ValueTween<int>> Tweens::Counter(Object* target, int from, int to, float duration,
                                                 std::function<void(int)> set) {
    auto tween = Start<int>(target, nullptr, std::move(set), to, duration);
    tween->From(from);
    return tween;
}

// An empty sequence has length 0 and, without a delay, completes at the system's next Advance and
// is dropped, so add its children before then.
SequencePtr Tweens::NewSequence(Scene* scene) {
    auto seq = std::make_shared<Sequence>();
    if (!scene) scene = Scene::Current();
    if (!scene) {
        Log::Error("Tweens: no scene to play the sequence in");
        seq->Kill();
        return seq;
    }
    return TweenSystem::Of(*scene).Play(seq);
}

int Tweens::Kill(Object* target, bool complete) {
    Scene* scene = target ? SceneOf(target) : nullptr;
    // Looked up with GetSystem, not Of, so that killing in a scene without tweens does not create
    // a system. A null target, or one with no scene, ends nothing and returns 0.
    TweenSystem* system = scene ? scene->GetSystem<TweenSystem>() : nullptr;
    return system ? system->Kill(target, complete) : 0;
}

}  // namespace engine
