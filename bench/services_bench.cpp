// The kit's comfort services on the real game scene: a change of language with every screen's
// labels registered, and a frame with eight effects and the music playing beside a silent one.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "base/zv_bootstrapper.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/storage/save_store.h"
#include "engine/ui/text.h"
#include "services/i18n_element.h"
#include "services/i18n_manager.h"
#include "services/sound_manager.h"
#include "services/zv_data_manager.h"
#include "services/zv_manager.h"

namespace {

// The services hub and the game scene, live, with a memory-only store of their own.
struct ShippedGame {
    engine::SaveStore store;
    engine::SaveStore* previous = engine::SaveStore::SetCurrent(&store);
    engine::Scene scene;
    zorvan::kitbag::ZVManager* hub = nullptr;
    ShippedGame() {
        engine::SceneObject* root = game::ZVBootstrapper::ExecuteZVManager(scene);
        hub = root ? root->GetComponent<zorvan::kitbag::ZVManager>() : nullptr;
        if (auto prefab = engine::Resources::LoadPrefab("Scenes/Game")) scene.Instantiate(*prefab->root);
        for (int i = 0; i < 10; ++i) scene.Frame(1.0f / 60);
    }
    ~ShippedGame() { engine::SaveStore::SetCurrent(previous); }
};

void BM_LanguageSwitchWithEveryScreen(benchmark::State& state) {
    ShippedGame game;
    if (!game.hub || !game.hub->i18nManager) {
        state.SkipWithError("no localisation service");
        return;
    }
    // Each switch also draws every label anew, as the next rendered frame would.
    std::vector<engine::Text*> labels;
    for (const auto& root : game.scene.roots())
        for (auto* element : root->GetComponentsInChildren<zorvan::kitbag::I18nElement>(true))
            if (auto* text = element->GetComponent<engine::Text>()) labels.push_back(text);
    for (auto _ : state) {
        game.hub->i18nManager->NextLanguages();
        for (engine::Text* text : labels) benchmark::DoNotOptimize(text->texture());
    }
    state.counters["labels"] = static_cast<double>(labels.size());
}
BENCHMARK(BM_LanguageSwitchWithEveryScreen)->Unit(benchmark::kMicrosecond);

void BM_HomeFrame(benchmark::State& state) {
    ShippedGame game;
    const bool sounding = state.range(0) != 0;
    if (sounding) {
        auto* sound = game.hub ? game.hub->soundManager.get() : nullptr;
        if (!sound) {
            state.SkipWithError("no sound service");
            return;
        }
        sound->PlayMusic("main_theme");
        const char* clips[] = {"engine_hum", "boost", "bump", "splash", "crumble", "burst", "coin", "button"};
        for (const char* clip : clips) sound->PlayEffect(clip, 0.5f, 1.0f, true, "bench");
    }
    for (auto _ : state) game.scene.Frame(1.0f / 60);
    state.SetLabel(sounding ? "eight looping effects and the music" : "silent");
}
BENCHMARK(BM_HomeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
