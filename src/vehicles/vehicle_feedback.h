#pragma once
// What the player hears and feels of the shown vehicle: an engine hum whose pitch follows its
// speed while a level is played, a splash when it drops into water, and a vibration (with a bump)
// when it lands hard.
#include <cstdint>
#include <string>

#include "base/zv_behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class AudioSource;
}
namespace zorvan::kitbag {
class SoundManager;
}

namespace game {

class AVehicleController;

class VehicleFeedback : public ZVBehaviour {
public:
    // Pitch of the hum at rest and its rise per metre per second; the volume of the hum.
    float idlePitch = 0.8f;
    float pitchPerSpeed = 0.05f;
    float maxPitch = 2.0f;
    float humVolume = 0.35f;
    // Upward change of vertical speed within one step (m/s) that counts as a landing, and the
    // change that gives the strongest vibration.
    float landingThreshold = 5.0f;
    float hardestLanding = 15.0f;

    void Reflect(engine::Reflector& r) override;
    void OnFixedUpdate() override;
    void OnUpdate() override;

private:
    static constexpr const char* kHum = "engine_hum";
    void StopHum();
    bool EffectsOn(zorvan::kitbag::SoundManager& sound);

    engine::Ref<AVehicleController> _tracked;
    float _lastVerticalSpeed = 0;
    bool _wasInWater = false;
    bool _humming = false;
    engine::Ref<engine::AudioSource> _hum;  // the hum's player while it hums
    // Whether effects may sound, as read from `_effectsOf` at store version `_effectsReadAt`.
    engine::Ref<zorvan::kitbag::SoundManager> _effectsOf;
    uint64_t _effectsReadAt = ~0ull;
    bool _effectsOn = false;
};

}  // namespace game
