/*
 * Holds references to the sources and listeners that registered themselves and, once a frame,
 * drops the dead ones, picks the listener and advances each active source, then the music. For
 * attaches the system to its scene on first use, so components need no set-up order among
 * themselves.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <memory>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/music.h"

namespace engine {

AudioSystem& AudioSystem::For(Scene& scene) {
    if (auto* existing = scene.GetSystem<AudioSystem>()) return *existing;
    AudioDevice::Get().EnsureOpen();
    return *scene.AddSystem(std::make_unique<AudioSystem>(scene));
}

// Sources register on every enable, so one already held is skipped; a second entry would advance
// it twice a frame.
void AudioSystem::Add(AudioSource* source) {
    if (std::find(_sources.begin(), _sources.end(), source) == _sources.end()) _sources.emplace_back(source);
}

void AudioSystem::Add(AudioListener* listener) {
    if (std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end())
        _listeners.emplace_back(listener);
}

// Registration order decides between several active listeners. Disabled ones stay in the list and
// count again once enabled.
AudioListener* AudioSystem::listener() const {
    for (auto& ref : _listeners)
        if (AudioListener* l = ref.get(); l && l->isActiveAndEnabled()) return l;
    return nullptr;
}

void AudioSystem::OnPause(bool paused) { Music::SetApplicationPaused(paused); }

void AudioSystem::AfterLateUpdate() {
    std::erase_if(_listeners, [](auto& ref) { return !ref; });
    std::erase_if(_sources, [](auto& ref) { return !ref; });
    const AudioListener* ears = listener();
    const double dt = _scene.time.unscaledDeltaTime;
    // An event listener may create or destroy sources: walk a copy (kept, so no frame allocates).
    _walk.assign(_sources.begin(), _sources.end());
    // Each reference is checked again here, since an earlier source's Advance may have destroyed
    // or disabled a later one.
    for (auto& ref : _walk)
        if (AudioSource* s = ref.get(); s && s->isActiveAndEnabled()) s->Advance(dt, ears);
    Music::Advance(dt);
}

}  // namespace engine
