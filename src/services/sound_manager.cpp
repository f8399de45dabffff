/*
 * Plays sound effects and one music channel, each allowed only when the configuration offers it
 * and the player has it on. The PlayEffect overloads all fill a SoundEffectSetup and end in the
 * version taking one, which keeps a reusable SoundElement in _effects for each song and key. Clips
 * come from the SoundResourcesManager that OnCreate adds on a child object. Music runs on a single
 * looping source, made by the first PlayMusic that is allowed, which the pause, stop and settings
 * calls then act on.
 */
#include "services/sound_manager.h"

#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "services/sound_element.h"
#include "services/sound_resources_manager.h"
#include "services/zv_config.h"
#include "services/zv_data_manager.h"
#include "services/zv_manager.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(SoundManager, "SoundManager", engine::priority::kService);

void SoundManager::Reflect(engine::Reflector& r) {
    BaseManager::Reflect(r);
    r("pfSoundElement", pfSoundElement);
}

void SoundManager::OnCreate() {
    if (ZVManager* hub = zvManager()) hub->soundManager = this;
    engine::SceneObject* holder = scene()->CreateObject("SoundResourcesManager", gameObject());
    _rc = holder->AddComponent<SoundResourcesManager>();
    // Every button of every screen answers with the same click.
    engine::Ref<SoundManager> self(this);
    // The click event is shared by all buttons and not tied to this manager, so the listener's id
    // is kept for OnDestroy to remove it.
    _clicks = engine::Button::OnAnyClick().AddListener([self](engine::Button&) {
        if (SoundManager* sound = self.get()) sound->PlayEffect("ui_click", 0.7f);
    });
}

void SoundManager::OnDestroy() {
    engine::Button::OnAnyClick().RemoveListener(_clicks);
    BaseManager::OnDestroy();
}

double SoundManager::Now() const { return scene()->time.time; }

// Needs both the configuration's offer and the player's stored choice; a missing hub,
// configuration or data manager means no.
bool SoundManager::CanEffects() const {
    const ZVManager* hub = zvManager();
    return hub && hub->zvConfig && hub->zvConfig->SoundEffect && hub->dataManager && hub->dataManager->GetSoundEffect();
}

bool SoundManager::CanMusic() const {
    const ZVManager* hub = zvManager();
    return hub && hub->zvConfig && hub->zvConfig->SoundMusic && hub->dataManager && hub->dataManager->GetSoundMusic();
}

// The overloads set only the fields they have parameters for; the others keep the defaults of
// SoundEffectSetup.
void SoundManager::PlayEffect(const std::string& song, float volume, const std::string& key, float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.key = key;
    setup.delta = delta;
    PlayEffect(song, setup);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, const std::string& key, float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.pitch = pitch;
    setup.key = key;
    setup.delta = delta;
    PlayEffect(song, setup);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, bool loop, const std::string& key,
                              float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.pitch = pitch;
    setup.loop = loop;
    setup.key = key;
    setup.delta = delta;
    PlayEffect(song, setup);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, engine::SceneObject* spacialParent,
                              float spacialMaxDistance, bool loop, const std::string& key, float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.pitch = pitch;
    setup.spacialParent = spacialParent;
    setup.spacialMaxDistance = spacialMaxDistance;
    setup.loop = loop;
    setup.key = key;
    setup.delta = delta;
    PlayEffect(song, setup);
}

void SoundManager::PlayEffect(const std::string& song, const SoundEffectSetup& setup) {
    // Clears entries whose player no longer exists, so that the time check below does not reach
    // through an empty reference.
    std::erase_if(_effects, [](const auto& entry) { return !entry.second; });
    if (!CanEffects()) return;
    std::shared_ptr<engine::AudioClip> clip = GetEffectAudioClip(song);
    if (!clip) {
        engine::Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND " + song);
        return;
    }
    // The same song under two keys gets two players, each with its own waiting time and settings.
    const std::string effectKey = song + setup.key;
    auto found = _effects.find(effectKey);
    // A player started at 10.0 with a delta of 0.5 has time 10.5: a call at 10.25 is dropped
    // without a log line, one at 10.5 plays.
    if (found != _effects.end() && Now() < found->second->time) return;

    SoundElement* element = found != _effects.end() ? found->second.get() : nullptr;
    if (!element) {
        if (!pfSoundElement || !pfSoundElement->root) {
            engine::Log::Error("[SOUNDMANAGER] no effect player template", gameObject());
            return;
        }
        engine::SceneObject* clone = scene()->Instantiate(*pfSoundElement->root, gameObject());
        element = clone ? clone->GetComponent<SoundElement>() : nullptr;
        if (!element || !element->audioSource) {
            engine::Log::Error("[SOUNDMANAGER] the effect player template has no SoundElement with an audio source",
                               gameObject());
            // An unusable clone is removed, or each further attempt would leave another one in the
            // scene.
            if (clone) scene()->Destroy(clone);
            return;
        }
        clone->name = "AudioSourceEffects-" + song;
        engine::Ref<SoundManager> self(this);
        // The player can be destroyed independently of the manager, so it takes its own entry out
        // of _effects. The key is captured by copy because it must outlast this call.
        element->onDestroyAction = [self, effectKey] {
            if (SoundManager* manager = self.get()) manager->_effects.erase(effectKey);
        };
        _effects[effectKey] = element;
    }

    // Set anew at each accepted play, on a reused player as well; dropped calls do not extend the
    // wait.
    element->time = static_cast<float>(Now() + setup.delta);
    engine::AudioSource* source = element->audioSource.get();
    source->volume = setup.volume;
    source->pitch = setup.pitch;
    if (setup.spacialParent) {
        source->gameObject()->SetParent(setup.spacialParent, false);
        // Places the sound exactly at its new parent, which it then follows.
        source->gameObject()->transform().SetLocalPosition({0, 0, 0});
        source->maxDistance = setup.spacialMaxDistance;
        source->spatialBlend = 1;
        source->rolloffMode = engine::AudioRolloff::Custom;
    }
    if (setup.loop) {
        // Play works on the source's own clip, so a loop has to store it there; a one-shot passes
        // its clip along and leaves that field alone.
        source->clip = clip;
        source->loop = true;
        source->Play();
    } else {
        source->PlayOneShot(clip);
    }
}

// Pausing is offered for looping effects only. A missing or non-looping one is logged and gives
// null, and the callers then do nothing.
engine::AudioSource* SoundManager::LoopingEffectSource(const std::string& song) const {
    engine::AudioSource* source = FindEffectAudioSource(song);
    if (source && source->loop) return source;
    engine::Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND OR NOT LOOPING " + song);
    return nullptr;
}

void SoundManager::PauseEffect(const std::string& song) {
    if (engine::AudioSource* source = LoopingEffectSource(song)) source->Pause();
}

void SoundManager::UnPauseEffect(const std::string& song) {
    if (engine::AudioSource* source = LoopingEffectSource(song)) source->UnPause();
}

// Accepts one-shot effects too. The player stays in _effects, so the next play reuses it and its
// waiting time still applies.
void SoundManager::StopEffect(const std::string& song) {
    if (engine::AudioSource* source = GetEffectAudioSource(song)) source->Stop();
}

// Looks up the full key, song plus setup key. A bare song name therefore finds only an effect
// played with an empty key. It stays silent on a miss and leaves logging to its callers.
engine::AudioSource* SoundManager::FindEffectAudioSource(const std::string& song) const {
    auto it = _effects.find(song);
    return it != _effects.end() && it->second ? it->second->audioSource.get() : nullptr;
}

engine::AudioSource* SoundManager::GetEffectAudioSource(const std::string& song) {
    engine::AudioSource* source = FindEffectAudioSource(song);
    if (!source) engine::Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND " + song);
    return source;
}

// Gives null until OnCreate has made the resource holder, which PlayEffect reports as a missing
// effect.
std::shared_ptr<engine::AudioClip> SoundManager::GetEffectAudioClip(const std::string& song) const {
    return _rc ? _rc->Effect(song) : nullptr;
}

std::shared_ptr<engine::AudioClip> SoundManager::GetMusicAudioClip(const std::string& song) const {
    return _rc ? _rc->Music(song) : nullptr;
}

void SoundManager::PlayMusic(const std::string& song, float volume) {
    if (!CanMusic()) return;
    if (!_audioSourceMusics) {
        engine::SceneObject* channel = scene()->CreateObject("AudioSourceMusics", gameObject());
        engine::AudioSource* source = channel->AddComponent<engine::AudioSource>();
        source->loop = true;
        // The channel is made before it has a clip, so it must wait for the explicit Play below.
        source->playOnAwake = false;
        _audioSourceMusics = source;
    }
    std::shared_ptr<engine::AudioClip> clip = GetMusicAudioClip(song);
    if (!clip) {
        engine::Log::Error("[SOUNDMANAGER] MUSIC NOT FOUND " + song);
        // A missing song leaves the channel as it was, including any music already playing.
        return;
    }
    engine::AudioSource* source = _audioSourceMusics.get();
    source->clip = clip;
    source->volume = volume;
    source->Play();
}

void SoundManager::PauseMusic() {
    if (engine::AudioSource* source = _audioSourceMusics.get()) source->Pause();
}

void SoundManager::UnPauseMusic() {
    // CanMusic is asked again so that resuming does not bring music back for a player who has
    // turned it off.
    if (engine::AudioSource* source = _audioSourceMusics.get(); source && CanMusic()) source->UnPause();
}

void SoundManager::StopMusic() {
    if (engine::AudioSource* source = _audioSourceMusics.get()) {
        source->Stop();
        // Unlike a pause, stopping also lets go of the clip; the channel itself stays for the next
        // PlayMusic.
        source->clip = nullptr;
    }
}

// Called by the settings panel right after the music choice is flipped. It pauses instead of
// stopping, so the clip stays on the channel and turning music on again resumes it. Before any
// music has played there is no channel and nothing happens.
void SoundManager::CheckStartStopMusic() {
    engine::AudioSource* source = _audioSourceMusics.get();
    if (!source) return;
    const ZVManager* hub = zvManager();
    if (hub && hub->dataManager && hub->dataManager->GetSoundMusic()) source->UnPause();
    else source->Pause();
}

}  // namespace zorvan::kitbag
