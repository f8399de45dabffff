// The shipped game's economy screens, one frame at a time: the win screen while the unlock gauge
// drops its cover and fills (the whole frame of the game on that screen), and a shop tab switch
// with its preview (cells destroyed and cloned, the old preview destroyed, a look-only copy of
// the new skin built) followed by the frame that flushes the destroyed cells. Each must stay
// well under 2 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "base/zv_bootstrapper.h"
#include "engine/common/log.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/storage/save_store.h"
#include "engine/ui/button.h"
#include "flow/game.h"
#include "progression/ui_shop.h"
#include "progression/ui_shop_tab_button.h"
#include "progression/unlock_menu.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct ShippedGame {
    engine::SaveStore store;
    engine::SaveStore* previous = engine::SaveStore::SetCurrent(&store);
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
    engine::SceneObject* root = nullptr;

    ShippedGame() {
        game::ZVBootstrapper::ExecuteZVManager(*scene);
        auto prefab = engine::Resources::LoadPrefab("Scenes/Game");
        if (prefab) root = scene->Instantiate(*prefab->root);
        scene->Frame(kFrame);
    }
    ~ShippedGame() {
        scene.reset();
        engine::SaveStore::SetCurrent(previous);
    }
    game::Game* game() const { return root ? root->GetComponent<game::Game>() : nullptr; }
};

void BM_WinScreenGaugeFill(benchmark::State& state) {
    ShippedGame g;
    g.store.SetInt("LEVEL1", 4);  // the win makes it 5: the drone's gauge, from 37 % to 50 %
    if (!g.game()) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    g.game()->set_state(game::Game::States::Playing);
    g.scene->Frame(kFrame);
    g.game()->Win();
    engine::SceneObject* gauge = g.root->Find("Canvas/MenuWin/UnlockMenu");
    if (!gauge || !gauge->activeSelf()) {
        state.SkipWithError("the win screen shows no gauge");
        return;
    }
    // Drop (0.6 s) and fill (1 s) take about 96 frames; the gauge starts over after 100.
    int frame = 0;
    for (auto _ : state) {
        if (++frame == 100) {
            state.PauseTiming();
            gauge->SetActive(false);
            gauge->SetActive(true);
            frame = 0;
            state.ResumeTiming();
        }
        g.scene->Frame(kFrame);
    }
}
BENCHMARK(BM_WinScreenGaugeFill)->Unit(benchmark::kMicrosecond);

void BM_ShopTabSwitchWithPreview(benchmark::State& state) {
    ShippedGame g;
    engine::SceneObject* shopObject = g.root ? g.root->Find("Canvas/Shop") : nullptr;
    if (!shopObject) {
        state.SkipWithError("the game scene has no shop");
        return;
    }
    shopObject->SetActive(true);
    g.root->Find("Cam/ShopStage")->SetActive(true);
    g.scene->Frame(kFrame);
    auto* shop = shopObject->GetComponent<game::UIShop>();
    std::vector<game::UIShopTabButton*> tabs = shopObject->GetComponentsInChildren<game::UIShopTabButton>();
    size_t next = 0;
    for (auto _ : state) {
        game::UIShopTabButton* tab = tabs[next++ % tabs.size()];
        tab->tabButton->Click();
        shop->SelectSkin(tab->skinLine, tab->skinLine->skins.back());
        g.scene->Frame(kFrame);
    }
}
BENCHMARK(BM_ShopTabSwitchWithPreview)->Unit(benchmark::kMicrosecond);

}  // namespace
