#pragma once
// One effect player of the sound service: an audio source, the game time before which its key
// may not sound again, and what to do when it is destroyed (the service forgets its key).
#include <functional>

#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace zorvan::kitbag {

class SoundElement : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioSource;
    float time = 0;
    std::function<void()> onDestroyAction;

    void Reflect(engine::Reflector& r) override;
    void OnDestroy() override;
};

}  // namespace zorvan::kitbag
