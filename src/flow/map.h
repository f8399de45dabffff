#pragma once
// Root component of every level map: where the player's vehicles appear. A fresh map places the
// player when it first runs; the space key and the duplicate button respawn through it.
#include "base/zv_behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace game {

class Map : public ZVBehaviour {
public:
    engine::Ref<engine::SceneObject> spawnpoint;

    // A fresh set of vehicles at the spawn point of the game's current map (not necessarily this
    // one: a stale map still respawns where the player is now).
    void RespawnPlayer();

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace game
