/*
 * Registers itself with the scene's AudioSystem when enabled and measures world points against its
 * transform.
 */
#include "engine/audio/audio_listener.h"

#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioListener, "AudioListener", priority::kDefault);

void AudioListener::Reflect(Reflector& r) {
    Component::Reflect(r);
    r("planar", planar);
}

void AudioListener::OnEnable() {
    if (Scene* s = scene()) AudioSystem::For(*s).Add(this);
}

Vec3 AudioListener::position() const { return transform().position(); }

float AudioListener::DistanceTo(Vec3 point) const {
    Vec3 d = point - position();
    // With planar set, a camera 10 units back in z from a sound at its own x and y hears it at
    // distance 0.
    if (planar) d.z = 0;
    return d.Length();
}

}  // namespace engine
