/*
 * Exposes an effect player's audio source and time to the reflector, and runs its owner's action,
 * if set, on destruction.
 */
#include "services/sound_element.h"

#include "engine/reflection/type_registry.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(SoundElement, "SoundElement", engine::priority::kDefault);

void SoundElement::Reflect(engine::Reflector& r) {
    Component::Reflect(r);
    r("audioSource", audioSource);
    r("time", time);
}

void SoundElement::OnDestroy() {
    if (onDestroyAction) onDestroyAction();
}

}  // namespace zorvan::kitbag
