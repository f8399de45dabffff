// Costs of the audio layer on the dummy device: making a pitched copy of a clip (paid once per
// clip and pitch step, then cached) and one frame of 64 positioned, looping sources.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/resample.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

using namespace engine;

namespace {

std::shared_ptr<AudioClip> OneSecondTone() {
    // One channel of two-byte samples, so 22050 of them fill 44100 bytes. The sine steps 0.1
    // radian a sample, about 351 cycles over the buffer, and its peak of 8000 fits well within
    // int16_t.
    PcmBuffer pcm;
    pcm.format = {22050, 0x8010, 1};
    pcm.bytes.resize(22050 * 2);
    auto* s = reinterpret_cast<int16_t*>(pcm.bytes.data());
    for (int i = 0; i < 22050; ++i) s[i] = static_cast<int16_t>(8000 * std::sin(i * 0.1));
    return AudioClip::FromSamples("tone", pcm);
}

void BM_PitchedCopyOfOneSecondClip(benchmark::State& state) {
    // The device is opened before its format is read, because the copy is converted to that
    // format.
    AudioDevice::Get().EnsureOpen();
    auto clip = OneSecondTone();
    const AudioFormat target = AudioDevice::Get().format();
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(Resample(clip->samples(), 1.37f, target, error));
}
BENCHMARK(BM_PitchedCopyOfOneSecondClip)->Unit(benchmark::kMicrosecond);

void BM_FrameOf64PositionedSources(benchmark::State& state) {
    AudioDevice::Get().EnsureOpen();
    auto clip = OneSecondTone();
    Scene scene;
    scene.CreateObject("Camera")->AddComponent<AudioListener>();
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 64; ++i) {
        SceneObject* o = scene.CreateObject("Car" + std::to_string(i));
        // A grid of 16 columns and 4 rows: source 17 stands at (-7, 1), source 63 at (7, 3). Even
        // with the sway of up to 1 added in the loop, none gets farther than about 9.5 from the
        // origin, inside maxDistance.
        o->transform().SetPosition({float(i % 16) - 8, float(i / 16), 0});
        auto* s = o->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = true;
        s->spatialBlend = 1;
        s->maxDistance = 10;
        s->rolloffMode = AudioRolloff::Custom;
        s->customRolloff.keys = {{0, 1}, {0.5f, 0.4f}, {1, 0}};
        s->Play();
        sources.push_back(s);
    }
    // With fewer channels in use the frame would be timed on less than the 64 sources; after the
    // error the loop below makes no iteration.
    if (AudioDevice::Get().channelsInUse() < 64) state.SkipWithError("sources are not mixed");
    float x = 0;
    for (auto _ : state) {
        // One full sway takes about 628 frames. The moves are timed along with the frame.
        x += 0.01f;
        for (size_t i = 0; i < sources.size(); ++i)
            sources[i]->transform().SetPosition({float(i % 16) - 8 + std::sin(x), float(i / 16), 0});
        scene.Frame(1.0f / 60);
    }
}
BENCHMARK(BM_FrameOf64PositionedSources)->Unit(benchmark::kMicrosecond);

}  // namespace
