#pragma once
// A timeline of tweens played as one: appended ones follow each other, joined ones start with the
// last appended, inserted ones start at a given time. The children's own delays, eases, loops
// and callbacks still apply inside it. Children are owned by the sequence from then on, not by
// the TweenSystem.
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace engine {

class Sequence final : public Tween {
public:
    Sequence() : Tween(0) {}

    // Each takes a tween made by Tweens (or any shared one): `seq->Append(Tweens::Scale(o, s, 1)->SetEase(e))`.
    Sequence& Append(Tween& tween);
    Sequence& Join(Tween& tween);
    Sequence& Insert(float at, Tween& tween);
    Sequence& Append(const TweenPtr& tween) { return tween ? Append(*tween) : Reject(); }
    Sequence& Join(const TweenPtr& tween) { return tween ? Join(*tween) : Reject(); }
    Sequence& Insert(float at, const TweenPtr& tween) { return tween ? Insert(at, *tween) : Reject(); }
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float at, std::function<void()> fn);

    size_t childCount() const { return _children.size(); }
    // Ends the children (at any depth) that animate `target`; the rest of the timeline plays on.
    int KillTweensOf(Handle target, bool complete);

protected:
    void Apply(float eased, float linear) override;
    void Rewind() override;

private:
    struct Child {
        double start;
        TweenPtr tween;
    };
    Sequence& Reject();
    // The shared owner of `tween` when it may join this sequence; null (with an error) when not.
    TweenPtr Accept(Tween& tween);
    void Place(double start, TweenPtr tween);

    std::vector<Child> _children;  // by start time, then order of addition
    double _lastStart = 0;
    double _cursor = 0;  // the sequence time shown last
};

using SequencePtr = std::shared_ptr<Sequence>;

}  // namespace engine
