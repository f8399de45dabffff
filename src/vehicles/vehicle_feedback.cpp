/*
 * Turns the shown vehicle's motion into sound and vibration at two rates. The fixed step compares
 * vertical speed and water contact with the step before to find landings and splashes; the frame
 * update keeps one hum running and sets its pitch from the speed. Both look the vehicle up anew on
 * each call, so a switch in the selector needs no notice here, and effects start only while the
 * game state is Playing.
 */
#include "vehicles/vehicle_feedback.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/rigid_body_2d.h"
#include "engine/audio/audio_source.h"
#include "engine/reflection/type_registry.h"
#include "engine/storage/save_store.h"
#include "flow/game.h"
#include "services/sound_manager.h"
#include "services/vibration_manager.h"
#include "util/feedback.h"
#include "vehicles/a_vehicle_controller.h"
#include "vehicles/jet_ski_controller.h"
#include "vehicles/player.h"
#include "vehicles/vehicle_selector.h"

namespace game {

ENGINE_REGISTER_COMPONENT(VehicleFeedback, "VehicleFeedback", engine::priority::kDefault);

namespace {
// Null if the player, the selector or the active vehicle is absent, so callers have a single
// pointer to test.
AVehicleController* ShownVehicle() {
    Player* player = ZVBehaviour::PLAYER.get();
    VehicleSelector* selector = player ? player->vehicleSelector() : nullptr;
    return selector ? selector->activeVehicle() : nullptr;
}

bool Playing() {
    Game* game = ZVBehaviour::GAME.get();
    return game && game->state() == Game::States::Playing;
}
}  // namespace

void VehicleFeedback::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("idlePitch", idlePitch);
    r("pitchPerSpeed", pitchPerSpeed);
    r("maxPitch", maxPitch);
    r("humVolume", humVolume);
    r("landingThreshold", landingThreshold);
    r("hardestLanding", hardestLanding);
}

void VehicleFeedback::OnFixedUpdate() {
    AVehicleController* vehicle = ShownVehicle();
    engine::RigidBody2D* body = vehicle ? vehicle->rbody2D.get() : nullptr;
    if (!body || vehicle != _tracked.get()) {
        // A switched or new vehicle starts from its own motion, not the last one's.
        _tracked = vehicle;
        _lastVerticalSpeed = body ? body->velocity().y : 0;
        _wasInWater = false;
        return;
    }
    const float verticalSpeed = body->velocity().y;
    const float jolt = verticalSpeed - _lastVerticalSpeed;
    // Stored before the Playing test, so a speed change made outside play does not show up as one
    // large jolt on the first step of play.
    _lastVerticalSpeed = verticalSpeed;
    if (!Playing()) return;
    if (jolt > landingThreshold) {
        // With the defaults, a fall stopped from -10 to 0 m/s is a jolt of 10: impact (10 - 5) /
        // (15 - 5) = 0.5 and a bump at 0.7.
        float impact = std::clamp((jolt - landingThreshold) / (hardestLanding - landingThreshold), 0.0f, 1.0f);
        if (auto* vibration = Vibration()) vibration->SmartImpact(impact, 0.25f, "landing");
        if (auto* sound = Sound()) sound->PlayEffect("bump", 0.4f + 0.6f * impact, "landing", 0.25f);
    }
    // For any other kind of vehicle the cast gives null and inWater stays false, so there is no
    // splash.
    const auto* jetSki = dynamic_cast<const JetSkiController*>(vehicle);
    const bool inWater = jetSki && jetSki->isInContactWithWater();
    // Only the change from dry to wet counts; staying in the water does not repeat the splash.
    if (inWater && !_wasInWater)
        if (auto* sound = Sound()) sound->PlayEffect("splash", 0.8f, "", 0.5f);
    _wasInWater = inWater;
}

void VehicleFeedback::OnUpdate() {
    zorvan::kitbag::SoundManager* sound = Sound();
    AVehicleController* vehicle = ShownVehicle();
    engine::RigidBody2D* body = vehicle ? vehicle->rbody2D.get() : nullptr;
    // StopHum returns at once when nothing hums, so calling it on every idle frame costs little.
    if (!sound || !body || !Playing()) {
        StopHum();
        return;
    }
    if (!EffectsOn(*sound)) {
        // The effects switch turned off mid-level silences the hum at once.
        StopHum();
        return;
    }
    if (!_humming) {
        sound->PlayEffect(kHum, humVolume, idlePitch, true);
        _hum = sound->FindEffectAudioSource(kHum);
        // Set only if the source was found, so a start that failed is tried again on the next
        // frame.
        _humming = _hum.get() != nullptr;
    }
    // The hum's player stays the same until it is destroyed: looked up again only then.
    engine::AudioSource* hum = _hum.get();
    if (!hum) hum = (_hum = sound->FindEffectAudioSource(kHum)).get();
    if (!hum) {
        // With the flag cleared, the next update starts the hum afresh.
        _humming = false;
        return;
    }
    engine::Vec2 v = body->velocity();
    // With the defaults, 10 m/s gives 0.8 + 0.5 = 1.3, and the cap of 2.0 is reached at 24 m/s.
    hum->pitch = std::min(maxPitch, idlePitch + pitchPerSpeed * std::sqrt(v.x * v.x + v.y * v.y));
}

bool VehicleFeedback::EffectsOn(zorvan::kitbag::SoundManager& sound) {
    // The effects switch is a stored setting (under the hub's configuration, fixed while a level
    // plays): read again only once a stored value changed, not every frame.
    const uint64_t version = engine::SaveStore::valuesVersion();
    // The manager is compared too, so a replaced one is asked again even if no stored value
    // changed.
    if (version != _effectsReadAt || _effectsOf.get() != &sound) {
        _effectsOn = sound.CanEffects();
        _effectsReadAt = version;
        _effectsOf = &sound;
    }
    return _effectsOn;
}

void VehicleFeedback::StopHum() {
    if (!_humming) return;
    _humming = false;
    // The source may already be gone by now, so the stop is requested only while one can still be
    // found.
    if (zorvan::kitbag::SoundManager* sound = Sound(); sound && sound->FindEffectAudioSource(kHum))
        sound->StopEffect(kHum);
}

}  // namespace game
