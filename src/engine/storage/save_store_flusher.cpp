#include "engine/storage/save_store_flusher.h"

#include "engine/storage/save_store.h"

namespace engine {

SaveStoreFlusher::SaveStoreFlusher(Scene& scene, SaveStore* store, double interval)
    : _scene(scene), _store(store), _interval(interval), _lastFlush(scene.time.unscaledTime) {}

SaveStore& SaveStoreFlusher::store() const { return _store ? *_store : SaveStore::Current(); }

void SaveStoreFlusher::EndFrame() {
    // Unscaled: a paused game (time scale 0) still saves.
    double now = _scene.time.unscaledTime;
    if (now - _lastFlush < _interval) return;
    _lastFlush = now;
    store().RequestFlush();  // the writer thread commits and syncs; the frame goes on
}

void SaveStoreFlusher::OnPause(bool paused) {
    store().OnPause(paused);
    _lastFlush = _scene.time.unscaledTime;
}

void SaveStoreFlusher::OnQuit() { store().OnQuit(); }

}  // namespace engine
