#pragma once
// The kit's vibration service: the haptics presets by name, each key throttled in game time, on
// only when the configuration offers vibration and the player's switch is on.
#include <map>
#include <string>

#include "sdk/haptics.h"
#include "services/base_manager.h"

namespace zorvan::kitbag {

class VibrationManager : public BaseManager {
public:
    void OnCreate() override;

    void Selection(float delta = 0.03f, const std::string& key = "");
    void Success(float delta = 0.03f, const std::string& key = "");
    void Warning(float delta = 0.03f, const std::string& key = "");
    void Failure(float delta = 0.03f, const std::string& key = "");
    void LightImpact(float delta = 0.03f, const std::string& key = "");
    void MediumImpact(float delta = 0.03f, const std::string& key = "");
    void HeavyImpact(float delta = 0.03f, const std::string& key = "");
    void RigidImpact(float delta = 0.03f, const std::string& key = "");
    void SoftImpact(float delta = 0.03f, const std::string& key = "");
    // Heavy above 0.66, medium above 0.33, light otherwise.
    void SmartImpact(float impact, float delta = 0.03f, const std::string& key = "");

private:
    void Vibrate(sdk::HapticPreset preset, const std::string& prefix, float delta, const std::string& key);

    std::map<std::string, double> _vibrations;
};

}  // namespace zorvan::kitbag
