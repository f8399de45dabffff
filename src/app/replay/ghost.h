#pragma once
// Races the best run of the level for the chosen vehicle alongside the player. The ghost is a copy
// of the shown vehicle's meshes alone (no body, collider, joint or controller), made translucent,
// and placed every frame where the best run's vehicle was at the same time of play: it replays the
// recorded trajectory rather than simulating, so it can never touch the player's world and costs a
// lookup per frame. It appears with the first input of a life (when the vehicle is chosen) and goes
// when the level ends. The saved value GHOST_RACE = 0 turns it off.
#include <filesystem>
#include <optional>

#include "app/replay/replay.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene.h"

namespace replay {

class GhostRacer final : public engine::SceneSystem {
public:
    static constexpr const char* kSettingKey = "GHOST_RACE";
    static constexpr float kAlpha = 0.35f;

    // `folder`: the replays folder whose best runs are raced.
    GhostRacer(engine::Scene& scene, std::filesystem::path folder);

    void AfterRoutines() override;
    // After the game's routines, before the camera and rendering.
    int order() const override { return 50; }

    engine::SceneObject* ghost() const { return _ghost.get(); }

private:
    void Appear();
    void Place(double t);
    void Remove();

    engine::Scene& _scene;
    std::filesystem::path _folder;
    int _lastState = 0;
    double _playStart = 0;
    bool _tried = false;  // looked for a best run in this life of play
    std::optional<Replay> _best;
    engine::Ref<engine::SceneObject> _ghost;
};

}  // namespace replay
