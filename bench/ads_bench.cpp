// One frame of the shipped game on its home screen, drawn on a 540 x 1168 offscreen target:
// without any ad, with the test network's banner along the bottom, and with an interstitial on
// screen (game time frozen under it, as a player has it, and once more with time running so the
// overlay's own cost shows). `screens_filled` is what the device filled in the last frame, in
// whole screens, and `triangles` what it drew: under a full-screen ad only the ad is filled.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/zv_bootstrapper.h"
#include "engine/platform/screen.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/storage/save_store.h"
#include "engine/ui/image.h"
#include "screens_filled.h"
#include "sdk/test_ad_network.h"
#include "services/ads_manager.h"
#include "services/zv_config.h"
#include "services/zv_manager.h"

namespace {

enum class Ad { None, Banner, Interstitial, InterstitialTimeRunning, InterstitialUncovered };

class AdFrame {
public:
    explicit AdFrame(Ad ad) {
        engine::SaveStore::SetCurrent(&_store);
        _store.SetInt("LEVEL_PLAYED1", 1);
        _config = engine::Resources::Load<zorvan::kitbag::ZVConfig>("Config/ZVConfig");
        _config->AndroidInterstitial = "bench-interstitial";
        _config->AndroidBanner = "bench-banner";
        _config->InterstitialInterval = 0;
        _config->BannerDisplayOnInit = ad == Ad::Banner;
        engine::Screen::SetSize(540, 1168);
        engine::DeviceOptions options;
        std::string error;
        std::shared_ptr<engine::RenderDevice> device = engine::RenderDevice::Create(options, error);
        if (!device) {
            this->error = "no offscreen renderer: " + error;
            return;
        }
        engine::RenderSystem::Of(_scene).SetDevice(device);
        game::ZVBootstrapper::ExecuteZVManager(_scene);
        auto prefab = engine::Resources::LoadPrefab("Scenes/Game");
        if (!prefab) {
            this->error = "the game scene does not load";
            return;
        }
        _scene.Instantiate(*prefab->root);
        Frames(60);  // the SDK starts and loads
        zorvan::kitbag::AdsManager* ads = zorvan::kitbag::ZVManager::instance->adsManager.get();
        ads->ShowInterstitial(nullptr, -1, false);  // arms
        if (ad == Ad::Interstitial || ad == Ad::InterstitialTimeRunning || ad == Ad::InterstitialUncovered) {
            if (!ads->ShowInterstitial(nullptr, -1, false)) this->error = "no interstitial shown";
        }
        Frames(30);
        if (ad == Ad::InterstitialTimeRunning) _scene.time.timeScale = 1;
        if (ad == Ad::InterstitialUncovered) {
            engine::SceneObject* sky = _scene.Find("AdOverlay/Interstitial/Sky");
            auto* image = sky ? sky->GetComponent<engine::Image>() : nullptr;
            if (image) image->coversScreen = false;
            else this->error = "no interstitial sky";
        }
        auto* network = dynamic_cast<sdk::TestAdNetwork*>(ads->mediation());
        if (ad == Ad::Banner && !(network && network->bannerShown())) this->error = "no banner shown";
    }
    ~AdFrame() {
        _scene.Quit();
        engine::SaveStore::SetCurrent(nullptr);
        _config->AndroidInterstitial.clear();
        _config->AndroidBanner.clear();
        _config->InterstitialInterval = 20;
        _config->BannerDisplayOnInit = true;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) _scene.Frame(1.0f / 60.0f);
    }

    engine::RenderSystem& renderSystem() { return engine::RenderSystem::Of(_scene); }

    std::string error;

private:
    engine::SaveStore _store;
    std::shared_ptr<zorvan::kitbag::ZVConfig> _config;
    engine::Scene _scene;
};

void BM_HomeFrame(benchmark::State& state, Ad ad) {
    AdFrame frame(ad);
    if (!frame.error.empty()) {
        state.SkipWithError(frame.error.c_str());
        return;
    }
    for (auto _ : state) frame.Frames(1);
    // What the device filled in the last frame, in whole screens (overdraw, what falls off the
    // screen left out), and its triangles: counts that do not depend on the machine's load.
    const engine::RenderView& view = frame.renderSystem().lastView();
    const auto w = static_cast<float>(view.width), h = static_cast<float>(view.height);
    const engine::DrawList& list = frame.renderSystem().lastFrame();
    state.counters["screens_filled"] = bench::ScreensFilled(list, w, h);
    state.counters["triangles"] = static_cast<double>(list.triangleCount());
}
BENCHMARK_CAPTURE(BM_HomeFrame, NoAd, Ad::None)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HomeFrame, Banner, Ad::Banner)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HomeFrame, Interstitial, Ad::Interstitial)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HomeFrame, InterstitialTimeRunning, Ad::InterstitialTimeRunning)->Unit(benchmark::kMicrosecond);
// The same interstitial drawn over the game as if it were not opaque: what the cover saves.
BENCHMARK_CAPTURE(BM_HomeFrame, InterstitialUncovered, Ad::InterstitialUncovered)->Unit(benchmark::kMicrosecond);

}  // namespace
