/*
 * Loads two clip dictionaries when the component is created and answers lookups by name from them;
 * a name that was not loaded gives a null pointer, so callers have to test the result.
 */
#include "services/sound_resources_manager.h"

#include "engine/reflection/type_registry.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(SoundResourcesManager, "SoundResourcesManager", engine::priority::kService);

void SoundResourcesManager::OnCreate() {
    // Both maps stay empty until this method has run, so an earlier lookup returns null.
    ZVBehaviour::OnCreate();
    effects = LoadDictionary<engine::AudioClip>("Sounds/Effects");
    musics = LoadDictionary<engine::AudioClip>("Sounds/Musics");
}

std::shared_ptr<engine::AudioClip> SoundResourcesManager::Effect(const std::string& name) const {
    auto it = effects.find(name);
    return it == effects.end() ? nullptr : it->second;
}

std::shared_ptr<engine::AudioClip> SoundResourcesManager::Music(const std::string& name) const {
    auto it = musics.find(name);
    return it == musics.end() ? nullptr : it->second;
}

}  // namespace zorvan::kitbag
