#pragma once
// The services hub: one per run, cloned from the "ZVManager" template before the game scene and
// kept across scene loads. Services register themselves in its properties; the game tells it when
// a level starts and ends.
#include <memory>

#include "engine/scene/ref.h"
#include "services/base_manager.h"

namespace zorvan::kitbag {

class ZVConfig;
class ZVDataManager;
class MmpManager;
class AdsManager;
class NoInternetManager;
class SettingManager;
class SoundManager;
class I18nManager;
class GdprManager;
class RateManager;
class VibrationManager;
class AnalyticsManager;
class ABTestingManager;
class RequestManager;
class UtilsAds;

class ZVManager : public BaseManager {
public:
    static engine::Ref<ZVManager> instance;
    static constexpr const char* VERSION = "0.1.0";

    // A level is being played (between OnGameStarted and OnGameFinished).
    bool HasGameStarted = false;
    std::shared_ptr<ZVConfig> zvConfig;

    // One property per service, filled by the service itself at creation.
    engine::Ref<BaseManager> pushNotificationManager, socialManager;
    engine::Ref<ABTestingManager> abTestingManager;
    engine::Ref<AnalyticsManager> analyticsManager;
    engine::Ref<RequestManager> requestManager;
    engine::Ref<UtilsAds> utilsAds;
    engine::Ref<AdsManager> adsManager;
    engine::Ref<SettingManager> settingManager;
    engine::Ref<SoundManager> soundManager;
    engine::Ref<I18nManager> i18nManager;
    engine::Ref<GdprManager> gdprManager;
    engine::Ref<RateManager> rateManager;
    engine::Ref<VibrationManager> vibrationManager;
    engine::Ref<NoInternetManager> noInternetManager;
    engine::Ref<MmpManager> mmpManager;
    engine::Ref<ZVDataManager> dataManager;

    // True in development builds (the dev preset or the --dev switch).
    static bool IsTestBuild();

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    void OnGameStarted(int level);
    void OnGameFinished(bool levelComplete, float score);
    bool IsFirstTimeAppLaunched() const;
    int GetPlayerLaunchCount() const;
    // On the twentieth launch, sends "20_game_launch" once the attribution services start.
    void CheckMmpLaunchCountEvent();

private:
    bool _registered = false;
};

}  // namespace zorvan::kitbag
