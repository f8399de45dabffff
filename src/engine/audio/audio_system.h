#pragma once
// Drives this scene's audio sources once per frame, after the camera has moved the listener:
// advances their playback, ends finished sounds, and applies distance and pan. Also advances the
// music channel. Sources and listeners add themselves when enabled.
#include <vector>

#include "engine/scene/ref.h"
#include "engine/scene/scene.h"
#include "engine/scene/system_order.h"

namespace engine {

class AudioSource;
class AudioListener;

class AudioSystem : public SceneSystem {
public:
    // The scene's audio system, created (and the sound device opened) on first use.
    static AudioSystem& For(Scene& scene);
    explicit AudioSystem(Scene& scene) : _scene(scene) {}

    void Add(AudioSource* source);
    void Add(AudioListener* listener);
    // The first active and enabled listener, or null.
    AudioListener* listener() const;

    void AfterLateUpdate() override;
    // Pausing the application holds the music with it (the sources pause themselves).
    void OnPause(bool paused) override;
    int order() const override { return system_order::kAudio; }

private:
    Scene& _scene;  // the owner
    std::vector<Ref<AudioSource>> _sources;
    std::vector<Ref<AudioSource>> _walk;  // the copy AfterLateUpdate walks
    std::vector<Ref<AudioListener>> _listeners;
};

}  // namespace engine
