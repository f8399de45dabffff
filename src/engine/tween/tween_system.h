#pragma once
// Plays the tweens of one scene, after the timed routines of each frame: game-time tweens by the
// frame's game time, unscaled ones by its real time. A tween started from another tween's
// callback begins with the next frame.
#include <memory>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/scene/system_order.h"
#include "engine/tween/tween.h"

namespace engine {

class TweenSystem final : public SceneSystem {
public:
    explicit TweenSystem(Scene& scene) : _scene(scene) {}
    // The tween system of `scene`, created on first use.
    static TweenSystem& Of(Scene& scene);

    // Starts playing `tween` (it is kept until it ends). Returns it for chaining.
    template <class T> std::shared_ptr<T> Play(std::shared_ptr<T> tween) {
        if (tween) _tweens.push_back(tween);
        return tween;
    }
    // Ends every tween of `target`, steps of sequences included; without `complete` they stop
    // where they are and do not call back. Returns how many were running.
    int Kill(const Object* target, bool complete = false);
    void KillAll(bool complete = false);
    // Tweens still playing, sequences counting as one.
    size_t playingCount() const;

    // One frame: `dt` of game time, `unscaledDt` of real time.
    void Advance(float dt, float unscaledDt);
    void AfterRoutines() override;
    int order() const override { return system_order::kTweens; }

private:
    Scene& _scene;
    std::vector<TweenPtr> _tweens;
};

}  // namespace engine
