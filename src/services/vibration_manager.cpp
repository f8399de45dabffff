/*
 * Plays haptic presets: each named method hands its preset and a fixed prefix to Vibrate, which
 * checks the switches and the throttle before it reaches the SDK. The state kept between calls is
 * _vibrations, which maps prefix plus key to the scene time from which that pair may play again.
 * Because the prefix is part of the entry, different presets do not hold each other back, even
 * with the same key.
 */
#include "services/vibration_manager.h"

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "services/zv_config.h"
#include "services/zv_data_manager.h"
#include "services/zv_manager.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(VibrationManager, "VibrationManager", engine::priority::kService);

void VibrationManager::OnCreate() {
    if (ZVManager* hub = zvManager()) hub->vibrationManager = this;
}

void VibrationManager::Vibrate(sdk::HapticPreset preset, const std::string& prefix, float delta,
                               const std::string& key) {
    const ZVManager* hub = zvManager();
    // A missing configuration or data manager counts as switched off.
    if (!hub || !hub->zvConfig || !hub->zvConfig->Vibration || !hub->dataManager || !hub->dataManager->GetVibration())
        return;
    const std::string vibrationKey = prefix + key;
    const double now = scene()->time.time;
    auto it = _vibrations.find(vibrationKey);
    // With delta 0.03, a call at time 5.00 stores 5.03; one at 5.02 is dropped and one at 5.04
    // plays. A dropped call returns before the store, so it does not lengthen the wait.
    if (it != _vibrations.end() && now < it->second) return;
    _vibrations[vibrationKey] = now + delta;
    sdk::Haptics::Get().Play(preset);
}

void VibrationManager::Selection(float delta, const std::string& key) {
    Vibrate(sdk::HapticPreset::Selection, "Selection-", delta, key);
}
void VibrationManager::Success(float delta, const std::string& key) {
    Vibrate(sdk::HapticPreset::Success, "Success-", delta, key);
}
void VibrationManager::Warning(float delta, const std::string& key) {
    Vibrate(sdk::HapticPreset::Warning, "Warning-", delta, key);
}
void VibrationManager::Failure(float delta, const std::string& key) {
    Vibrate(sdk::HapticPreset::Failure, "Failure-", delta, key);
}
void VibrationManager::LightImpact(float delta, const std::string& key) {
    Vibrate(sdk::HapticPreset::LightImpact, "LightImpact-", delta, key);
}
void VibrationManager::MediumImpact(float delta, const std::string& key) {
    Vibrate(sdk::HapticPreset::MediumImpact, "MediumImpact-", delta, key);
}
void VibrationManager::HeavyImpact(float delta, const std::string& key) {
    Vibrate(sdk::HapticPreset::HeavyImpact, "HeavyImpact-", delta, key);
}
void VibrationManager::RigidImpact(float delta, const std::string& key) {
    Vibrate(sdk::HapticPreset::RigidImpact, "RigidImpact-", delta, key);
}
void VibrationManager::SoftImpact(float delta, const std::string& key) {
    Vibrate(sdk::HapticPreset::SoftImpact, "SoftImpact-", delta, key);
}

void VibrationManager::SmartImpact(float impact, float delta, const std::string& key) {
    // Both bounds are exclusive: 0.66f gives medium and 0.33f gives light, as does NaN, which
    // fails both tests. A light impact followed by a heavy one within delta plays both, since
    // their entries differ.
    if (impact > 0.66f) HeavyImpact(delta, key);
    else if (impact > 0.33f) MediumImpact(delta, key);
    else LightImpact(delta, key);
}

}  // namespace zorvan::kitbag
