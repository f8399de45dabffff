#pragma once
// The haptics library the kit's vibration service plays its presets through. This build rumbles a
// connected gamepad (a phone build installs the platform's haptics behind the same interface);
// every preset played is announced to listeners (the run journal), with or without a pad.
#include <memory>
#include <string_view>

#include "engine/common/event.h"

namespace sdk {

enum class HapticPreset {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact
};

std::string_view HapticPresetName(HapticPreset preset);

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Play(HapticPreset preset) = 0;

    // The installed library (the gamepad rumble unless something else was installed).
    static Haptics& Get();
    static void Install(std::unique_ptr<Haptics> haptics);
    // Every preset played, whatever the library.
    static engine::Event<HapticPreset>& OnPlayed();
};

// Rumbles the first connected gamepad with a strength and length that tell the presets apart.
class GamepadHaptics : public Haptics {
public:
    void Play(HapticPreset preset) override;
    int played() const { return _played; }

private:
    int _played = 0;
};

}  // namespace sdk
