#pragma once
// Requests a flush of the current save store about once a second of real time (handed to the
// store's writer thread: the frame never waits for the disk), and flushes and waits when the
// scene pauses or quits, so a crash loses at most that interval of writes. Values the player has
// been shown (a level won, coins, unlocks) are flushed at once by the code that writes them.
#include "engine/scene/scene.h"
#include "engine/scene/system_order.h"

namespace engine {

class SaveStore;

class SaveStoreFlusher : public SceneSystem {
public:
    // `store` null: flush whatever SaveStore::Current() is at the time.
    explicit SaveStoreFlusher(Scene& scene, SaveStore* store = nullptr, double interval = 1.0);

    void EndFrame() override;
    void OnPause(bool paused) override;
    void OnQuit() override;
    int order() const override { return system_order::kSaveFlush; }

    double interval() const { return _interval; }

private:
    SaveStore& store() const;

    Scene& _scene;
    SaveStore* _store;
    double _interval;
    double _lastFlush = 0;  // unscaled time of the last flush
};

}  // namespace engine
