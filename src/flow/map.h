#pragma once
// Root component of every level map: where the player's vehicles appear. A fresh map places the
// player when it first runs; the space key and the duplicate button respawn through it.
#include <memory>

#include "base/zv_behaviour.h"
#include "engine/render/world_theme.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace game {

class Map : public ZVBehaviour {
public:
    engine::Ref<engine::SceneObject> spawnpoint;
    // The look of the level's world (sky, hills, ground bands, water, hazards, decor); none: the
    // map is drawn as authored. `decorSeed` places the decor scattered along the ground.
    std::shared_ptr<engine::WorldTheme> theme;
    int decorSeed = 1;

    // A fresh set of vehicles at the spawn point of the game's current map (not necessarily this
    // one: a stale map still respawns where the player is now).
    void RespawnPlayer();

    // Dresses the map in its theme, once: ahead of time on a copy made ready before it goes live
    // (the next level, under the win screen), else when the map first runs.
    void Dress();
    bool dressed() const { return _dressed; }

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    void OnUpdate() override;

private:
    bool _dressed = false;  // not saved: every copy made from the template starts undressed
};

}  // namespace game
