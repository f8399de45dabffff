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

// Area of the triangle (a, b, c) inside the screen of `w` x `h` pixels: the triangle clipped by
// the four edges in turn.
double AreaOnScreen(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, float w, float h) {
    std::vector<engine::Vec2> poly{a, b, c}, next;
    auto clip = [&](auto inside, auto cross) {
        next.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            const engine::Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
            if (inside(p)) next.push_back(p);
            if (inside(p) != inside(q)) next.push_back(cross(p, q));
        }
        poly.swap(next);
    };
    auto atX = [](float x) {
        return [x](engine::Vec2 p, engine::Vec2 q) { return p + (q - p) * ((x - p.x) / (q.x - p.x)); };
    };
    auto atY = [](float y) {
        return [y](engine::Vec2 p, engine::Vec2 q) { return p + (q - p) * ((y - p.y) / (q.y - p.y)); };
    };
    clip([](engine::Vec2 p) { return p.x >= 0; }, atX(0));
    clip([w](engine::Vec2 p) { return p.x <= w; }, atX(w));
    clip([](engine::Vec2 p) { return p.y >= 0; }, atY(0));
    clip([h](engine::Vec2 p) { return p.y <= h; }, atY(h));
    double area = 0;
    for (size_t i = 0; i < poly.size(); ++i) area += engine::Vec2::Cross(poly[i], poly[(i + 1) % poly.size()]);
    return std::abs(area) / 2;
}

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
    const auto& v = list.vertices();
    const auto& idx = list.indices();
    double area = 0;
    size_t triangles = 0;
    for (const engine::DrawItem& item : list.items())
        for (uint32_t k = 0; k + 2 < item.indexCount; k += 3) {
            const engine::Vec2 a = v[item.firstVertex + idx[item.firstIndex + k]].position;
            const engine::Vec2 b = v[item.firstVertex + idx[item.firstIndex + k + 1]].position;
            const engine::Vec2 c = v[item.firstVertex + idx[item.firstIndex + k + 2]].position;
            area += AreaOnScreen(a, b, c, w, h);
            ++triangles;
        }
    state.counters["screens_filled"] = area / (static_cast<double>(w) * h);
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK_CAPTURE(BM_HomeFrame, NoAd, Ad::None)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HomeFrame, Banner, Ad::Banner)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HomeFrame, Interstitial, Ad::Interstitial)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HomeFrame, InterstitialTimeRunning, Ad::InterstitialTimeRunning)->Unit(benchmark::kMicrosecond);
// The same interstitial drawn over the game as if it were not opaque: what the cover saves.
BENCHMARK_CAPTURE(BM_HomeFrame, InterstitialUncovered, Ad::InterstitialUncovered)->Unit(benchmark::kMicrosecond);

}  // namespace
