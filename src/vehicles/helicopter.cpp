/*
 * Counts down the flight time by the frame time while the vertical input is positive, and switches
 * the drone off once nothing is left.
 */
#include "vehicles/helicopter.h"

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "vehicles/player.h"
#include "vehicles/player_input.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Helicopter, "Helicopter", engine::priority::kDefault);

void Helicopter::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("droneController", droneController);
    r("totalFlyTimeInSeconds", totalFlyTimeInSeconds);
}

// The first showing of this clone fills the tank; later showings continue with what is left.
void Helicopter::OnStart() {
    if (DroneController* drone = droneController.get()) drone->set_on(true);
    _timeLeftFlightInSeconds = totalFlyTimeInSeconds;
}

void Helicopter::OnUpdate() {
    // The negated test also treats NaN as empty. It runs before the burn, so the engine goes off
    // in the update after the one that empties the tank, and it is switched off again in every
    // later update.
    if (!(_timeLeftFlightInSeconds > 0)) {
        if (DroneController* drone = droneController.get()) drone->set_on(false);
        return;
    }
    Player* p = player();
    PlayerInput* in = p ? p->playerInput.get() : nullptr;
    if (in && in->input.y > 0) _timeLeftFlightInSeconds -= scene()->time.deltaTime;
}

}  // namespace game
