#pragma once
// The kit's sound service: named effects with per-key throttling in game time, looping and
// positioned effects, and one looping music channel that full-screen ads pause and resume.
// Effects and music sound only when the configuration offers them and the player's switch is on.
#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/common/event.h"
#include "engine/resources/resources.h"
#include "engine/scene/ref.h"
#include "services/base_manager.h"

namespace engine {
class SceneObject;
}

namespace zorvan::kitbag {

class SoundElement;
class SoundResourcesManager;

class SoundManager : public BaseManager {
public:
    struct SoundEffectSetup {
        float delta = 0.03f;
        std::string key;
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        engine::SceneObject* spacialParent = nullptr;
        float spacialMaxDistance = 10;
    };

    std::shared_ptr<engine::Prefab> pfSoundElement;

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnDestroy() override;

    void PlayEffect(const std::string& song, float volume = 1, const std::string& key = "", float delta = 0.03f);
    void PlayEffect(const std::string& song, float volume, float pitch, const std::string& key = "",
                    float delta = 0.03f);
    void PlayEffect(const std::string& song, float volume, float pitch, bool loop, const std::string& key = "",
                    float delta = 0.03f);
    void PlayEffect(const std::string& song, float volume, float pitch, engine::SceneObject* spacialParent,
                    float spacialMaxDistance, bool loop = false, const std::string& key = "", float delta = 0.03f);
    void PlayEffect(const std::string& song, const SoundEffectSetup& setup);

    // These take the effect key: the clip name followed by the key it was played with.
    void PauseEffect(const std::string& song);
    void UnPauseEffect(const std::string& song);
    void StopEffect(const std::string& song);
    engine::AudioSource* GetEffectAudioSource(const std::string& song);

    std::shared_ptr<engine::AudioClip> GetEffectAudioClip(const std::string& song) const;
    std::shared_ptr<engine::AudioClip> GetMusicAudioClip(const std::string& song) const;

    void PlayMusic(const std::string& song, float volume = 0.5f);
    void PauseMusic();
    void UnPauseMusic();
    void StopMusic();
    // Resumes the music channel when the player's music switch is on, pauses it when it is off.
    void CheckStartStopMusic();
    bool CanMusic() const;
    // The configuration offers effects and the player's effects switch is on.
    bool CanEffects() const;
    // The audio source of the player for an effect key, or none, without a log line.
    engine::AudioSource* FindEffectAudioSource(const std::string& song) const;

    // The music channel (none before the first successful PlayMusic).
    engine::AudioSource* musicChannel() const { return _audioSourceMusics.get(); }
    SoundResourcesManager* catalogue() const { return _rc.get(); }

private:
    double Now() const;
    // The player of a looping effect, or none with the log line that says so.
    engine::AudioSource* LoopingEffectSource(const std::string& song) const;

    engine::Ref<engine::AudioSource> _audioSourceMusics;
    std::map<std::string, engine::Ref<SoundElement>> _effects;
    engine::Ref<SoundResourcesManager> _rc;
    engine::ListenerId _clicks = 0;
};

}  // namespace zorvan::kitbag
