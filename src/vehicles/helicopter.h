#pragma once
// Fuel timer of a helicopter: climbing burns the tank, an empty tank cuts the drone's engine for
// the rest of this clone's life.
#include "base/zv_behaviour.h"
#include "engine/scene/ref.h"
#include "vehicles/drone_controller.h"

namespace game {

class Helicopter : public ZVBehaviour {
public:
    engine::Ref<DroneController> droneController;
    float totalFlyTimeInSeconds = 0;

    // Fraction of the tank left, 1 full; may end up to one frame's time below 0.
    float fuelPercent() const {
        return totalFlyTimeInSeconds > 0 ? _timeLeftFlightInSeconds / totalFlyTimeInSeconds : 0.f;
    }
    float timeLeftFlightInSeconds() const { return _timeLeftFlightInSeconds; }

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    void OnUpdate() override;

private:
    float _timeLeftFlightInSeconds = 0;
};

}  // namespace game
