#pragma once
// The sound service's clip catalogue: every effect under "Sounds/Effects" and every music track
// under "Sounds/Musics", keyed by asset name.
#include <map>
#include <memory>
#include <string>

#include "base/a_resources_manager.h"
#include "engine/audio/audio_clip.h"

namespace zorvan::kitbag {

class SoundResourcesManager : public game::AResourcesManager {
public:
    std::map<std::string, std::shared_ptr<engine::AudioClip>> effects;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> musics;

    void OnCreate() override;

    std::shared_ptr<engine::AudioClip> Effect(const std::string& name) const;
    std::shared_ptr<engine::AudioClip> Music(const std::string& name) const;
};

}  // namespace zorvan::kitbag
