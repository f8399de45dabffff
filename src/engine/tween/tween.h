#pragma once
// A tween: changes something over time along an easing curve, after an optional delay, once or
// in loops. Tweens are played by the scene's TweenSystem (or by the Sequence that holds them)
// and are shared: a caller may keep its TweenPtr to ask whether it is still running, or to kill it.
#include <functional>
#include <memory>

#include "engine/scene/ref.h"
#include "engine/tween/easing.h"

namespace engine {

class Sequence;
class TweenSystem;

enum class LoopType { Restart, Yoyo };

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // `loops` plays in all; -1 loops for ever. Yoyo plays every second loop backwards.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Runs on real time, so it goes on while the game time is stopped.
    Tween& SetUnscaled(bool unscaled = true);
    // The object the tween animates: once it is destroyed the tween ends without calling back,
    // and TweenSystem::Kill(target) finds it.
    Tween& SetTarget(Object* target);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);

    // Stops it where it is; with `complete`, jumps to the end first and calls OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    bool playing() const { return _state == State::Playing; }
    bool completed() const { return _state == State::Completed; }
    bool killed() const { return _state == State::Killed; }
    bool unscaled() const { return _unscaled; }
    Ease ease() const { return _ease; }
    float delay() const { return _delay; }
    float duration() const { return _duration; }  // of one loop
    int loops() const { return _loops; }
    // Delay plus every loop; infinite when looping for ever.
    double fullDuration() const;
    // Seconds played since it was created, delay included.
    double elapsed() const { return _time; }
    Handle targetHandle() const { return _target.handle(); }
    bool inSequence() const { return _inSequence; }

protected:
    explicit Tween(float duration);
    // Called once, when the delay is over: captures the start value.
    virtual void Begin() {}
    // Shows the tween at `eased` (the curve's value) for `linear` progress in [0, 1].
    virtual void Apply(float eased, float linear) = 0;
    // A restart loop begins: put the start state back.
    virtual void Rewind() {}
    void SetDuration(float duration) { _duration = duration; }

private:
    friend class Sequence;
    friend class TweenSystem;
    enum class State { Playing, Completed, Killed };
    // Moves to `time` seconds since the start, delay included, applies and calls back. False
    // once it is over.
    bool Goto(double time);
    // Back to the start of its first loop, start value kept, to play again (sequence loops).
    void Restart();
    bool TargetLost() const { return _hasTarget && !_target; }
    int loopCount() const;

    float _duration;
    float _delay = 0;
    int _loops = 1;
    LoopType _loopType = LoopType::Restart;
    Ease _ease = Ease::Linear;
    bool _unscaled = false;
    bool _begun = false;
    bool _inSequence = false;
    bool _hasTarget = false;
    State _state = State::Playing;
    int _loop = 0;
    double _time = 0;
    Ref<Object> _target;
    std::function<void()> _onUpdate, _onComplete;
};

using TweenPtr = std::shared_ptr<Tween>;

// Times within this of a tween's end count as the end: a sum of float frame times rarely hits
// it exactly.
constexpr double kTweenTimeEpsilon = 1e-6;

}  // namespace engine
