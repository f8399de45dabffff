/*
 * Makes a newly placed map playable: its first run dresses it, then has the published Player build
 * a vehicle selector and moves that to a spawn point. The point comes from the published Game's
 * current map, so the Game must already hold a map by then, or the vehicles are left unplaced with
 * an error in the log.
 */
#include "flow/map.h"

#include "engine/common/log.h"
#include "engine/input/input.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "flow/game.h"
#include "level/collider_creator.h"
#include "level/world_dressing.h"
#include "vehicles/player.h"
#include "vehicles/vehicle_selector.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Map, "Map", engine::priority::kDefault);

void Map::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("spawnpoint", spawnpoint);
    r("theme", theme);
    r("decorSeed", decorSeed);
    r.Op("RespawnPlayer", [this] { RespawnPlayer(); });
}

void Map::Dress() {
    if (_dressed) return;
    // Set before the theme is looked at, so a map without one counts as dressed too, and the call
    // in OnStart falls straight through for a copy dressed ahead.
    _dressed = true;
    if (theme)
        DressWorld(*gameObject(), theme, static_cast<uint32_t>(decorSeed), spawnpoint.get(),
                   gameObject()->Find("Finish"));
    // The ground's outlines too, when dressed ahead of being placed (under an end screen).
    if (gameObject()->isTemplate())  // outside any scene: a copy made ahead
        for (ColliderCreator* ground : gameObject()->GetComponentsInChildren<ColliderCreator>(true))
            ground->TraceAhead();
}

void Map::OnStart() {
    Dress();
    RespawnPlayer();
}

void Map::OnUpdate() {
    if (engine::Input::Of(*scene()).GetKeyDown(engine::Key::Space)) RespawnPlayer();
}

void Map::RespawnPlayer() {
    Player* p = player();
    if (!p) {
        engine::Log::Error("Map: no Player published; nothing to respawn", gameObject());
        return;
    }
    VehicleSelector* selector = p->SpawnVehicleSelector();
    if (!selector) return;
    Game* g = game();
    Map* current = g ? g->map() : nullptr;
    engine::SceneObject* spawn = current ? current->spawnpoint.get() : nullptr;
    // The selector has already been made at this point, so a missing game, map or spawn point
    // costs only the move.
    if (!spawn) {
        engine::Log::Error("Map: the current map has no spawn point; the vehicles stay where they were made",
                           gameObject());
        return;
    }
    selector->transform().SetPosition(spawn->transform().position());
}

}  // namespace game
