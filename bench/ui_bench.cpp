// Per-frame CPU cost of the UI: laying out a screen of 40 widgets and building its triangles (also
// in the game's look: rounded buttons on a lip, outlined and shadowed labels), routing a tap
// through it, and re-rendering a counter text that changes every frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "ui_screen_fixture.h"

using namespace engine;

namespace {

// 40 widgets in a game screen's proportions: 16 buttons with an image and a label each, and 8
// gauges (radial fills).
struct Screen40 {
    Scene scene;
    Canvas* canvas = nullptr;
    Text* counter = nullptr;
    int clicks = 0;

    explicit Screen40(bool styled = false) {
        Screen::SetSize(624, 1344);
        SceneObject* root = BuildFortyWidgetScreen(scene, 1.0f, [this] { ++clicks; });
        if (styled) {
            for (auto* image : root->GetComponentsInChildren<Image>())
                if (image->imageType == ImageType::Simple) {
                    image->cornerRadius = 60;
                    image->depth = 14;
                }
            for (auto* text : root->GetComponentsInChildren<Text>()) {
                text->outlineColor = {0.1f, 0.13f, 0.22f, 1};
                text->outlineWidth = 6;
                text->shadowColor = {0, 0, 0, 0.35f};
            }
        }
        canvas = root->GetComponent<Canvas>();
        counter = root->Find("Button0/Label")->GetComponent<Text>();
        scene.Frame(0.02f);
    }
};

// Arg 1: the game's look (rounded buttons with a lip, outlined and shadowed labels).
void BM_UiLayoutAndTriangles(benchmark::State& state) {
    Screen40 s(state.range(0) != 0);
    UiSystem& ui = UiSystem::Of(s.scene);
    DrawList list;
    for (auto _ : state) {
        list.Clear();
        ui.Layout();
        ui.BuildDrawList(list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["triangles"] = static_cast<double>(list.triangleCount());
    state.counters["graphics"] = static_cast<double>(ui.graphics().size());
}
BENCHMARK(BM_UiLayoutAndTriangles)->Arg(0)->Arg(1);

void BM_UiTapRouting(benchmark::State& state) {
    Screen40 s;
    EventSystem& es = EventSystem::Of(s.scene);
    const Vec2 at = s.scene.Find("Canvas/Button9")->GetComponent<RectTransform>()->ScreenCenter();
    for (auto _ : state) {
        es.Dispatch(0, PointerPhase::Down, at);
        es.Dispatch(0, PointerPhase::Up, at);
    }
    if (s.clicks != static_cast<int>(state.iterations())) state.SkipWithError("taps were lost");
}
BENCHMARK(BM_UiTapRouting);

void BM_UiCounterTextRerender(benchmark::State& state) {
    Screen40 s;
    int n = 0;
    for (auto _ : state) {
        s.counter->SetText(std::to_string(1000 + (n++ % 1000)));
        benchmark::DoNotOptimize(s.counter->texture().get());
    }
}
BENCHMARK(BM_UiCounterTextRerender);

// The same screen drawn by the device on an offscreen target of 624 x 1344 (triangles built,
// sorted, uploaded once, drawn and presented); arg 1 in the game's look.
void BM_UiScreenOffscreenFrame(benchmark::State& state) {
    Screen40 s(state.range(0) != 0);
    RenderSystem& rs = RenderSystem::Of(s.scene);
    std::string error;
    if (!rs.UseOffscreen(624, 1344, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    DrawList frame;
    for (auto _ : state) {
        const RenderView view = rs.CurrentView();
        rs.BuildFrame(frame, view);
        rs.device()->Draw(frame, view.background);
        rs.device()->Present();
    }
    state.counters["triangles"] = static_cast<double>(frame.triangleCount());
}
BENCHMARK(BM_UiScreenOffscreenFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
