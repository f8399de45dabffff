#pragma once
// Races the best run of the level for the chosen vehicle alongside the player. The ghost is a copy
// of the shown vehicle's meshes alone (no body, collider, joint or controller), made translucent,
// and placed every frame where the best run's vehicle was at the same time of play: it replays the
// recorded trajectory rather than simulating, so it can never touch the player's world and costs a
// lookup per frame. It appears with the first input of a life (when the vehicle is chosen), once its
// best run has been read from the disk on a worker (a frame never waits for the file), and goes
// when the level ends. The saved value GHOST_RACE = 0 turns it off.
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/replay/replay.h"
#include "engine/common/worker_queue.h"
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
    // Returns once a best run being read is read (a headless run, between frames).
    void WaitForRead() { _reader.WaitIdle(); }

private:
    // A best run read on the worker; the frame takes it once `done`.
    struct Read {
        std::filesystem::path file;
        int vehicle = -1;  // the vehicle it is for: the ghost appears only if it is still the one driven
        std::optional<Replay> best;
        std::string error;
        std::atomic<bool> done{false};
    };

    void StartRead();
    void Appear(Read& read);
    void Place(double t);
    void Remove();

    engine::Scene& _scene;
    std::filesystem::path _folder;
    int _lastState = 0;
    double _playStart = 0;
    bool _tried = false;  // looked for a best run in this life of play
    std::optional<Replay> _best;
    engine::Ref<engine::SceneObject> _ghost;
    std::shared_ptr<Read> _read;
    engine::WorkerQueue _reader;  // last: stopped first, while what its task reads still exists
};

}  // namespace replay
