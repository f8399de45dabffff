// Cost of the tween system for one frame with many tweens in flight.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"

namespace {

using namespace engine;

// 1,000 position tweens on 1,000 objects, looping so none finishes while measured.
void BM_ThousandTweensOneFrame(benchmark::State& state) {
    Scene scene;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        SceneObject* o = scene.CreateObject("Coin");
        Tweens::LocalMove(o, {static_cast<float>(i), 1, 0}, 2.0f)->SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo);
    }
    TweenSystem& tweens = TweenSystem::Of(scene);
    for (auto _ : state) tweens.Advance(0.016f, 0.016f);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ThousandTweensOneFrame)->Arg(1000);

// The same number of values in 250 sequences of four, the shape of the crumbling-brick shake.
void BM_SequencesOneFrame(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 250; ++i) {
        SceneObject* o = scene.CreateObject("Brick");
        auto seq = Tweens::NewSequence(&scene);
        for (int k = 0; k < 4; ++k)
            seq->Append(Tweens::LocalMoveY(o, k % 2 ? 0.2f : -0.1f, 0.5f)->SetEase(Ease::InOutQuart));
        seq->SetLoops(-1);
    }
    TweenSystem& tweens = TweenSystem::Of(scene);
    for (auto _ : state) tweens.Advance(0.016f, 0.016f);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SequencesOneFrame);

}  // namespace
