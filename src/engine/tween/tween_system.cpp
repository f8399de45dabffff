#include "engine/tween/tween_system.h"

#include <algorithm>

#include "engine/tween/sequence.h"

namespace engine {

TweenSystem& TweenSystem::Of(Scene& scene) {
    if (TweenSystem* s = scene.GetSystem<TweenSystem>()) return *s;
    return *scene.AddSystem(std::make_unique<TweenSystem>(scene));
}

void TweenSystem::Advance(float dt, float unscaledDt) {
    // Callbacks may add tweens (they wait for the next frame) or kill any tween.
    size_t n = _tweens.size();
    for (size_t i = 0; i < n; ++i) {
        TweenPtr t = _tweens[i];
        if (!t->playing() || t->inSequence()) continue;
        double step = t->unscaled() ? unscaledDt : dt;
        t->Goto(t->elapsed() + step);
    }
    std::erase_if(_tweens, [](const TweenPtr& t) { return !t->playing() || t->inSequence(); });
}

void TweenSystem::AfterRoutines() { Advance(_scene.time.deltaTime, _scene.time.unscaledDeltaTime); }

int TweenSystem::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    Handle h = target->handle();
    // Copied: completion callbacks may start new tweens of the same target, which stay.
    std::vector<TweenPtr> matching;
    std::vector<std::shared_ptr<Sequence>> sequences;
    for (const TweenPtr& t : _tweens) {
        if (!t->playing() || t->inSequence()) continue;
        if (t->targetHandle() == h) matching.push_back(t);
        else if (auto seq = std::dynamic_pointer_cast<Sequence>(t)) sequences.push_back(seq);
    }
    int count = static_cast<int>(matching.size());
    for (const TweenPtr& t : matching) t->Kill(complete);
    // Inside a sequence of other things only the target's own steps stop.
    for (const auto& seq : sequences) count += seq->KillTweensOf(h, complete);
    return count;
}

void TweenSystem::KillAll(bool complete) {
    std::vector<TweenPtr> all = _tweens;
    for (const TweenPtr& t : all)
        if (!t->inSequence()) t->Kill(complete);
}

size_t TweenSystem::playingCount() const {
    return static_cast<size_t>(std::count_if(_tweens.begin(), _tweens.end(),
                                             [](const TweenPtr& t) { return t->playing() && !t->inSequence(); }));
}

}  // namespace engine
