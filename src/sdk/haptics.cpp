/*
 * Plays haptic presets through one replaceable process-wide library. The default turns a preset
 * into a low and high motor strength and a length for the gamepad, then announces it to listeners.
 */
#include "sdk/haptics.h"

#include "engine/input/input.h"
#include "engine/scene/scene.h"

namespace sdk {
namespace {

std::unique_ptr<Haptics>& Slot() {
    static std::unique_ptr<Haptics> haptics = std::make_unique<GamepadHaptics>();
    return haptics;
}

struct Rumble {
    float low, high;
    int milliseconds;
};

Rumble RumbleOf(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::Selection: return {0.0f, 0.25f, 20};
        case HapticPreset::Success: return {0.3f, 0.6f, 120};
        case HapticPreset::Warning: return {0.5f, 0.5f, 150};
        case HapticPreset::Failure: return {0.8f, 0.4f, 250};
        case HapticPreset::LightImpact: return {0.15f, 0.3f, 30};
        case HapticPreset::MediumImpact: return {0.4f, 0.5f, 50};
        case HapticPreset::HeavyImpact: return {0.9f, 0.7f, 80};
        case HapticPreset::RigidImpact: return {0.6f, 1.0f, 25};
        case HapticPreset::SoftImpact: return {0.5f, 0.1f, 70};
    }
    // Reached only by a value outside the enum, which then rumbles with no strength for no time.
    return {0, 0, 0};
}

}  // namespace

std::string_view HapticPresetName(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::Selection: return "Selection";
        case HapticPreset::Success: return "Success";
        case HapticPreset::Warning: return "Warning";
        case HapticPreset::Failure: return "Failure";
        case HapticPreset::LightImpact: return "LightImpact";
        case HapticPreset::MediumImpact: return "MediumImpact";
        case HapticPreset::HeavyImpact: return "HeavyImpact";
        case HapticPreset::RigidImpact: return "RigidImpact";
        case HapticPreset::SoftImpact: return "SoftImpact";
    }
    return "";
}

Haptics& Haptics::Get() { return *Slot(); }
// Destroys the former library, so a reference kept from Get is invalid afterwards. Get
// dereferences the slot, so null must not be installed.
void Haptics::Install(std::unique_ptr<Haptics> haptics) { Slot() = std::move(haptics); }

engine::Event<HapticPreset>& Haptics::OnPlayed() {
    static engine::Event<HapticPreset> event;
    return event;
}

void GamepadHaptics::Play(HapticPreset preset) {
    ++_played;
    if (engine::Scene* scene = engine::Scene::Current()) {
        Rumble r = RumbleOf(preset);
        engine::Input::Of(*scene).RumbleGamepad(r.low, r.high, r.milliseconds);
    }
    // Announced even without a scene to rumble in. The implementation does this itself, so another
    // library must invoke OnPlayed too or listeners hear nothing.
    OnPlayed().Invoke(preset);
}

}  // namespace sdk
