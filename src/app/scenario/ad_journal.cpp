// The advertising side of a scripted run: an "ad" journal line for every request and every event
// of the ad mediation SDK, and the values conditions can read about ads, time and music.
#include "app/scenario/scenario_session.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/scene.h"
#include "sdk/test_ad_network.h"
#include "services/ads_manager.h"
#include "services/sound_manager.h"
#include "services/zv_manager.h"

namespace scenario {
namespace {

zorvan::kitbag::AdsManager* Ads() {
    zorvan::kitbag::ZVManager* hub = zorvan::kitbag::ZVManager::instance.get();
    return hub ? hub->adsManager.get() : nullptr;
}

Value Flag(bool on) { return Value(std::string(on ? "true" : "false")); }

// Real seconds since game time last moved: how long the game has stood still.
class FrozenClock final : public engine::SceneSystem {
public:
    explicit FrozenClock(engine::Scene& scene) : _scene(scene) {}
    void EndFrame() override {
        if (_scene.time.time != _lastGameTime) {
            _lastGameTime = _scene.time.time;
            _since = _scene.time.unscaledTime;
        }
    }
    double frozenFor() const { return _scene.time.unscaledTime - _since; }

private:
    engine::Scene& _scene;
    double _lastGameTime = -1;
    double _since = 0;
};

}  // namespace

void ConnectAds(ScenarioRunner* runner, Journal& journal, engine::Scene& scene) {
    if (zorvan::kitbag::AdsManager* ads = Ads()) {
        // The line's own "event" is "ad"; what happened to the ad is in "what".
        ads->onAdEvent.AddListener([&journal](const zorvan::kitbag::AdEventRecord& r) {
            Journal::Fields f = {{"placement", r.placement}, {"what", r.what}};
            if (!r.adUnit.empty()) f["adUnit"] = r.adUnit;
            if (r.revenue >= 0) f["revenue"] = r.revenue;
            if (r.shown >= 0) f["shown"] = r.shown == 1;
            if (!r.error.empty()) f["error"] = r.error;
            journal.Write("ad", f);
        });
    }
    if (!runner) return;
    auto ads = [](auto read) {
        return [read]() -> std::optional<Value> {
            zorvan::kitbag::AdsManager* a = Ads();
            if (!a) return std::nullopt;
            return read(*a);
        };
    };
    using zorvan::kitbag::AdsManager;
    runner->AddProbe("ad.interstitialVisible", ads([](AdsManager& a) { return Flag(a.interstitialVisible); }));
    runner->AddProbe("ad.rewardedVisible", ads([](AdsManager& a) { return Flag(a.rewardedVisible); }));
    runner->AddProbe("ad.armed", ads([](AdsManager& a) { return Flag(a.armed()); }));
    runner->AddProbe("ad.delayInterstitial",
                     ads([](AdsManager& a) { return Value(static_cast<double>(a.delayInterstitial())); }));
    runner->AddProbe("ad.bannerShown", ads([](AdsManager& a) {
                         auto* test = dynamic_cast<sdk::TestAdNetwork*>(a.mediation());
                         return Flag(test && test->bannerShown());
                     }));
    runner->AddProbe("time.scale",
                     [&scene]() -> std::optional<Value> { return Value(static_cast<double>(scene.time.timeScale)); });
    FrozenClock* frozen = scene.AddSystem(std::make_unique<FrozenClock>(scene));
    runner->AddProbe("time.frozenFor", [frozen]() -> std::optional<Value> { return Value(frozen->frozenFor()); });
    // The sound service's music channel (false before any music has played).
    runner->AddProbe("music.playing", []() -> std::optional<Value> {
        zorvan::kitbag::ZVManager* hub = zorvan::kitbag::ZVManager::instance.get();
        zorvan::kitbag::SoundManager* sound = hub ? hub->soundManager.get() : nullptr;
        engine::AudioSource* channel = sound ? sound->musicChannel() : nullptr;
        return Flag(channel && channel->isPlaying());
    });
}

}  // namespace scenario
