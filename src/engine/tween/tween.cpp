/*
 * Turns a time in seconds into eased progress within a loop and passes it to Apply. Goto does the
 * stepping: it waits out the delay, calls Begin once, picks the loop, applies the value and runs
 * the callbacks. Killed is final, while Completed goes back to Playing through Restart or through
 * a Goto to a time before the end.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace engine {

Tween::Tween(float duration) : _duration(std::max(0.0f, duration)) {}

Tween& Tween::SetEase(Ease ease) {
    _ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    _delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    _loops = loops < 0 ? -1 : std::max(1, loops);
    _loopType = type;
    return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
    _unscaled = unscaled;
    return *this;
}
Tween& Tween::SetTarget(Object* target) {
    _target.Set(target);
    _hasTarget = target != nullptr;
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    _onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    _onComplete = std::move(fn);
    return *this;
}

int Tween::loopCount() const {
    // A tween of no length cannot loop for ever: it would never give the frame back.
    if (_loops < 0) return _duration > 0 ? INT_MAX : 1;
    return _loops;
}

// With a delay of 0.5, a duration of 2 and 3 loops this is 6.5. An endless tween of no length
// counts as one loop, so only the delay is left.
double Tween::fullDuration() const {
    if (_loops < 0 && _duration > 0) return std::numeric_limits<double>::infinity();
    return _delay + static_cast<double>(_duration) * loopCount();
}

void Tween::Kill(bool complete) {
    if (_state != State::Playing) return;
    // An endless tween has no end to jump to, so even with `complete` it is just killed, without
    // OnComplete.
    if (complete && !TargetLost() && fullDuration() < std::numeric_limits<double>::infinity()) {
        Goto(fullDuration());
        return;
    }
    _state = State::Killed;
}

// `_begun` stays set, so Goto does not call Begin again and the captured start value survives.
void Tween::Restart() {
    if (_state == State::Killed) return;
    _state = State::Playing;
    _time = 0;
    _loop = 0;
}

bool Tween::Goto(double time) {
    if (_state == State::Killed) return false;
    if (TargetLost()) {
        _state = State::Killed;
        return false;
    }
    // Must be read before `_time` is overwritten. Standing still counts as forward; going
    // backwards neither rewinds a loop nor completes the tween.
    bool forward = time >= _time;
    _time = time;
    if (!_begun) {
        if (_time + kTweenTimeEpsilon < _delay) return true;
        _begun = true;
        Begin();
    }
    double t = std::max(0.0, _time - _delay);
    int loops = loopCount();
    double length = static_cast<double>(_duration) * loops;
    bool atEnd = loops != INT_MAX && t + kTweenTimeEpsilon >= length;
    int loop;
    float progress;
    if (atEnd) {
        loop = loops - 1;
        progress = 1;
    } else {
        // With a duration of 2, t = 3.5 gives loop 1, 1.5 seconds into it, progress 0.75; Yoyo
        // turns that into 0.25.
        loop = static_cast<int>(std::floor(t / _duration));
        double inLoop = t - static_cast<double>(loop) * _duration;
        // Within a hair of a loop's ends counts as the end itself, so the exact value shows.
        if (_duration - inLoop <= kTweenTimeEpsilon) progress = 1;
        else if (inLoop <= kTweenTimeEpsilon) progress = 0;
        else progress = static_cast<float>(inLoop / _duration);
    }
    if (loop != _loop) {
        // A step that skips several loops still rewinds only once.
        if (forward && loop > _loop && _loopType == LoopType::Restart) Rewind();
        _loop = loop;
    }
    float linear = _loopType == LoopType::Yoyo && loop % 2 == 1 ? 1 - progress : progress;
    Apply(Evaluate(_ease, linear), linear);
    if (_state == State::Killed) return false;  // its own callbacks may kill it
    if (_onUpdate) _onUpdate();
    if (_state == State::Killed) return false;
    if (atEnd && forward) {
        // A tween already completed does not call back twice. The state changes first, so the
        // callback sees it as completed and a Kill from there does nothing.
        if (_state == State::Playing) {
            _state = State::Completed;
            if (_onComplete) _onComplete();
        }
        return false;
    }
    // A sequence rewinding a finished child brings it back to life.
    if (!atEnd && _state == State::Completed) _state = State::Playing;
    return _state == State::Playing;
}

}  // namespace engine
