/*
 * Reacts to the game's lose state with two independent effects: a camera shake and a prefab clone
 * at the active vehicle's position. The shake comes first and needs only a rig, so it still plays
 * when the vehicle, the scene or the prefab is absent. _listened keeps the Game that was
 * subscribed to, so that OnDestroy leaves that same event.
 */
#include "screens/lose_moment.h"

#include "engine/camera/camera.h"
#include "engine/camera/follow_camera.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "flow/cam.h"
#include "flow/game.h"
#include "flow/map.h"
#include "vehicles/a_vehicle_controller.h"
#include "vehicles/player.h"
#include "vehicles/vehicle_selector.h"

namespace game {

ENGINE_REGISTER_COMPONENT(LoseMoment, "LoseMoment", engine::priority::kDefault);

void LoseMoment::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("fxPuff", fxPuff);
    r("shakeAmplitude", shakeAmplitude);
    r("shakeSeconds", shakeSeconds);
    r.Op("Play", [this] { Play(); });
}

void LoseMoment::OnStart() {
    Game* g = game();
    if (!g) return;
    _listened = g;
    _listener = g->onStateChange.AddListener([this](Game::States s) {
        if (s == Game::States::Lose) Play();
    });
}

void LoseMoment::OnDestroy() {
    // The listener holds a plain this, so it has to leave the event before the component goes; a
    // later state change would call into a dead object.
    if (Game* g = _listened.get()) g->onStateChange.RemoveListener(_listener);
    _listened = nullptr;
    ZVBehaviour::OnDestroy();
}

void LoseMoment::Play() {
    engine::FollowCamera* rig = GetComponent<engine::FollowCamera>();
    // A rig on this object wins, then the one CAM refers to, then one found on CAM's own object.
    if (!rig && cam()) rig = cam()->rig ? cam()->rig.get() : cam()->GetComponent<engine::FollowCamera>();
    if (rig) rig->Shake(shakeAmplitude, shakeSeconds);

    Player* p = player();
    VehicleSelector* selector = p ? p->vehicleSelector() : nullptr;
    AVehicleController* vehicle = selector ? selector->activeVehicle() : nullptr;
    Game* g = game();
    Map* map = g ? g->map() : nullptr;
    if (!fxPuff || !fxPuff->root || !vehicle || !scene()) return;
    // In the map, so the next level's load takes what is left of it along.
    engine::SceneObject* parent = map ? map->gameObject() : nullptr;
    engine::Vec3 at = vehicle->transform().position();
    scene()->Instantiate(*fxPuff->root, parent, at, engine::Quat{});
}

}  // namespace game
