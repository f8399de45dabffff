#include "engine/tween/sequence.h"

#include <algorithm>
#include <limits>

#include "engine/common/log.h"

namespace engine {
namespace {

// A pause or a call inside a timeline: a tween of its own length that shows nothing.
class Interval final : public Tween {
public:
    explicit Interval(float seconds) : Tween(seconds) {}

protected:
    void Apply(float, float) override {}
};

}  // namespace

Sequence& Sequence::Reject() {
    Log::Error("Sequence: cannot add a null tween");
    return *this;
}

TweenPtr Sequence::Accept(Tween& tween) {
    TweenPtr shared = tween.weak_from_this().lock();
    if (!shared) {
        Log::Error("Sequence: only shared tweens (made by Tweens or make_shared) can be added");
        return nullptr;
    }
    if (&tween == this || tween._inSequence) {
        Log::Error("Sequence: the tween already belongs to a sequence");
        return nullptr;
    }
    if (_begun || _time > 0) {
        Log::Error("Sequence: cannot add to a sequence that has started");
        return nullptr;
    }
    if (tween._time > 0 || !tween.playing()) {
        Log::Error("Sequence: cannot add a tween that has already played or was killed");
        return nullptr;
    }
    if (tween.fullDuration() == std::numeric_limits<double>::infinity()) {
        Log::Warning("Sequence: an endless tween inside a sequence plays its loop once");
        tween.SetLoops(1, tween._loopType);
    }
    return shared;
}

void Sequence::Place(double start, TweenPtr tween) {
    tween->_inSequence = true;  // the system drops it from its own list
    // Kept in order of start, ties in order of addition: that is the order they are played in.
    auto at = std::upper_bound(_children.begin(), _children.end(), start,
                               [](double s, const Child& c) { return s < c.start; });
    _children.insert(at, {start, tween});
    double end = start + tween->fullDuration();
    if (end > duration()) SetDuration(static_cast<float>(end));
}

Sequence& Sequence::Append(Tween& tween) {
    TweenPtr shared = Accept(tween);
    if (!shared) return *this;
    _lastStart = duration();
    Place(_lastStart, std::move(shared));
    return *this;
}

Sequence& Sequence::Join(Tween& tween) {
    TweenPtr shared = Accept(tween);
    if (shared) Place(_lastStart, std::move(shared));
    return *this;
}

Sequence& Sequence::Insert(float at, Tween& tween) {
    TweenPtr shared = Accept(tween);
    if (shared) Place(std::max(0.0f, at), std::move(shared));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) { return Append(TweenPtr(std::make_shared<Interval>(seconds))); }

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    auto call = std::make_shared<Interval>(0.0f);
    call->OnComplete(std::move(fn));
    return Append(TweenPtr(call));
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
    auto call = std::make_shared<Interval>(0.0f);
    call->OnComplete(std::move(fn));
    return Insert(at, TweenPtr(call));
}

int Sequence::KillTweensOf(Handle target, bool complete) {
    int count = 0;
    for (const Child& c : _children) {
        if (auto* inner = dynamic_cast<Sequence*>(c.tween.get())) count += inner->KillTweensOf(target, complete);
        if (c.tween->playing() && c.tween->targetHandle() == target) {
            c.tween->Kill(complete);
            ++count;
        }
    }
    return count;
}

void Sequence::Apply(float eased, float) {
    double s = static_cast<double>(eased) * duration();
    // Hold the children alive: their callbacks may kill this sequence.
    std::vector<Child> children = _children;
    if (s + kTweenTimeEpsilon >= _cursor) {
        // Forward in order of start: a later child of the same value starts from where the
        // earlier one left it.
        for (const Child& c : children) {
            if (c.start > s + kTweenTimeEpsilon) continue;
            const Tween& t = *c.tween;
            if (!t.playing() && !(t.completed() && s - c.start < t.fullDuration() - kTweenTimeEpsilon)) continue;
            c.tween->Goto(s - c.start);
            if (killed()) return;
        }
    } else {
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (it->tween->_begun && !it->tween->killed()) it->tween->Goto(std::max(0.0, s - it->start));
    }
    _cursor = s;
}

void Sequence::Rewind() {
    // Latest first, so a value shared by several children ends at the first one's start.
    for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
        if (it->tween->_begun && !it->tween->killed()) it->tween->Goto(0);
        it->tween->Restart();
    }
    _cursor = 0;
}

}  // namespace engine
