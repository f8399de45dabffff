#pragma once
// Starting tweens: each call builds a tween, hands it to the TweenSystem of the target's scene
// (or of the current scene when the target is not a scene object or component) and returns it,
// for chaining: `Tweens::LocalMoveY(button, -0.2f, 0.25f)->SetEase(Ease::OutBack);`.
#include <functional>

#include "engine/common/math.h"
#include "engine/tween/sequence.h"
#include "engine/tween/value_tween.h"

namespace engine {

class Scene;
class SceneObject;

struct Tweens {
    // Values through a getter and a setter; `target` (may be null) is the object they belong to.
    static std::shared_ptr<ValueTween<float>> To(Object* target, std::function<float()> get,
                                                 std::function<void(float)> set, float to, float duration);
    static std::shared_ptr<ValueTween<Vec2>> To(Object* target, std::function<Vec2()> get,
                                                std::function<void(Vec2)> set, Vec2 to, float duration);
    static std::shared_ptr<ValueTween<Vec3>> To(Object* target, std::function<Vec3()> get,
                                                std::function<void(Vec3)> set, Vec3 to, float duration);
    static std::shared_ptr<ValueTween<Color>> To(Object* target, std::function<Color()> get,
                                                 std::function<void(Color)> set, Color to, float duration);

    static std::shared_ptr<ValueTween<Vec3>> LocalMove(SceneObject* object, Vec3 to, float duration);
    static std::shared_ptr<ValueTween<float>> LocalMoveX(SceneObject* object, float to, float duration);
    static std::shared_ptr<ValueTween<float>> LocalMoveY(SceneObject* object, float to, float duration);
    static std::shared_ptr<ValueTween<float>> LocalMoveZ(SceneObject* object, float to, float duration);
    static std::shared_ptr<ValueTween<Vec3>> Scale(SceneObject* object, Vec3 to, float duration);

    // A colour, for example of a material or an image.
    static std::shared_ptr<ValueTween<Color>> Colour(Object* target, std::function<Color()> get,
                                                     std::function<void(Color)> set, Color to, float duration);
    // A fill amount: what reaches the setter stays within [0, 1] even on overshooting curves.
    static std::shared_ptr<ValueTween<float>> Fill(Object* target, std::function<float()> get,
                                                   std::function<void(float)> set, float to, float duration);
    // An integer counter from `from` to `to`, rounded to the nearest whole number on each update.
    static std::shared_ptr<ValueTween<int>> Counter(Object* target, int from, int to, float duration,
                                                    std::function<void(int)> set);

    // An empty sequence, playing in `scene` (the current scene when null).
    static SequencePtr NewSequence(Scene* scene = nullptr);

    // Ends the tweens of `target` in its scene; see TweenSystem::Kill.
    static int Kill(Object* target, bool complete = false);
};

}  // namespace engine
