#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/resample.h"
#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioSource, "AudioSource", priority::kDefault);

namespace {
// A source firing faster than its one-shots end drops the oldest beyond this many.
constexpr size_t kMaxOneShots = 32;
}  // namespace

AudioSource::~AudioSource() { ReleaseAll(); }

void AudioSource::Reflect(Reflector& r) {
    Component::Reflect(r);
    r("clip", clip);
    r("volume", volume);
    r("pitch", pitch);
    r("loop", loop);
    r("playOnAwake", playOnAwake);
    r("mute", mute);
    r("spatialBlend", spatialBlend);
    r("rolloffMode", rolloffMode);
    r("minDistance", minDistance);
    r("maxDistance", maxDistance);
    r("customRolloff", customRolloff);
    r.Op("Play", [this] { Play(); });
    r.Op("Pause", [this] { Pause(); });
    r.Op("UnPause", [this] { UnPause(); });
    r.Op("Stop", [this] { Stop(); });
}

void AudioSource::OnCreate() {
    if (Scene* s = scene()) AudioSystem::For(*s);
}

void AudioSource::OnEnable() {
    if (Scene* s = scene()) AudioSystem::For(*s).Add(this);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { ReleaseAll(); }

void AudioSource::OnPause(bool paused) {
    if (_appPaused == paused) return;
    _appPaused = paused;
    auto apply = [&](Voice& v) {
        if (!v.paused) AudioDevice::Get().PauseChannel(v.channel, paused);
    };
    if (_main) apply(*_main);
    for (auto& v : _oneShots) apply(v);
}

const AudioListener* AudioSource::CurrentListener() const {
    Scene* s = gameObject() ? scene() : nullptr;
    AudioSystem* system = s ? s->GetSystem<AudioSystem>() : nullptr;
    return system ? system->listener() : nullptr;
}

void AudioSource::Report(AudioAction action, const std::shared_ptr<AudioClip>& which, float volumeScale) const {
    Scene* s = gameObject() ? scene() : nullptr;
    AudioEvents::Report({action, gameObject() ? gameObject()->Path() : std::string(),
                         which ? which->name : std::string(), volume * volumeScale, PitchOfStep(PitchStep(pitch)),
                         action == AudioAction::Play && loop, s ? s->time.time : 0.0});
}

bool AudioSource::CanPlay(const std::shared_ptr<AudioClip>& which) const {
    if (!which) return false;
    // Nothing would advance or end the sound: it would hold its channel for ever.
    if (!isActiveAndEnabled()) {
        Log::Warning("Audio: cannot play \"" + which->name + "\" on a disabled or inactive audio source", gameObject());
        return false;
    }
    return true;
}

void AudioSource::Play() {
    if (_main) ReleaseVoice(*_main);
    _main.reset();
    if (!CanPlay(clip)) return;
    Voice v;
    v.clip = clip;
    v.loop = loop;
    _main = std::move(v);
    ComputeSpatial(CurrentListener());
    StartVoice(*_main);
    Report(AudioAction::Play, clip);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!CanPlay(oneShot)) return;
    if (_oneShots.size() >= kMaxOneShots) {
        ReleaseVoice(_oneShots.front());
        _oneShots.erase(_oneShots.begin());
    }
    Voice v;
    v.clip = std::move(oneShot);
    v.volumeScale = volumeScale;
    _oneShots.push_back(std::move(v));
    ComputeSpatial(CurrentListener());
    StartVoice(_oneShots.back());
    Report(AudioAction::PlayOneShot, _oneShots.back().clip, volumeScale);
}

void AudioSource::Pause() {
    bool changed = false;
    auto apply = [&](Voice& v) {
        if (v.paused) return;
        v.paused = changed = true;
        AudioDevice::Get().PauseChannel(v.channel, true);
    };
    if (_main) apply(*_main);
    for (auto& v : _oneShots) apply(v);
    if (changed) Report(AudioAction::Pause, _main ? _main->clip : clip);
}

void AudioSource::UnPause() {
    bool changed = false;
    auto apply = [&](Voice& v) {
        if (!v.paused) return;
        v.paused = false;
        changed = true;
        if (!_appPaused) AudioDevice::Get().PauseChannel(v.channel, false);
    };
    if (_main) apply(*_main);
    for (auto& v : _oneShots) apply(v);
    if (changed) Report(AudioAction::UnPause, _main ? _main->clip : clip);
}

void AudioSource::Stop() {
    if (!_main && _oneShots.empty()) return;
    auto which = _main ? _main->clip : clip;
    ReleaseAll();
    Report(AudioAction::Stop, which);
}

void AudioSource::ReleaseAll() {
    if (_main) ReleaseVoice(*_main);
    _main.reset();
    for (auto& v : _oneShots) ReleaseVoice(v);
    _oneShots.clear();
}

bool AudioSource::isPlaying() const {
    if (_main && !_main->paused) return true;
    return std::any_of(_oneShots.begin(), _oneShots.end(), [](const Voice& v) { return !v.paused; });
}

bool AudioSource::isPaused() const {
    if (_main) return _main->paused;
    return !_oneShots.empty() &&
        std::all_of(_oneShots.begin(), _oneShots.end(), [](const Voice& v) { return v.paused; });
}

double AudioSource::time() const { return _main ? _main->position * PitchOfStep(_main->pitchStep) : 0.0; }

float AudioSource::mixedVolume() const {
    if (!_main || _main->channel < 0 || _main->epoch != AudioDevice::Get().epoch()) return 0.0f;
    return AudioDevice::Get().ChannelVolume(_main->channel);
}

int AudioSource::channelsHeld() const {
    int n = _main && _main->channel >= 0 ? 1 : 0;
    for (auto& v : _oneShots) n += v.channel >= 0 ? 1 : 0;
    return n;
}

// The voice's own timeline (pitch, length, position) follows the fields at once and never
// depends on the device; what the channel plays catches up when its copy is ready (Hear).
void AudioSource::StartVoice(Voice& v) {
    v.pitchStep = PitchStep(pitch);
    v.duration = v.clip->LengthAt(pitch);
    if (v.duration > 0) v.position = std::fmod(std::max(v.position, 0.0), v.duration);
    Hear(v);
}

void AudioSource::Hear(Voice& v) {
    AudioDevice& device = AudioDevice::Get();
    device.EnsureOpen();
    v.awaiting = false;
    if (device.silent()) return;
    // A sound heard late (its samples were still being read) starts at its beginning rather than
    // losing its attack; a loop so too. A pitch change carries on from the same point: a loop
    // then plays from a copy that holds its samples twice, one pass long from that point, so
    // that no frame copies or rotates the samples.
    const bool firstHearing = v.heardStep == 0;
    const double from = firstHearing ? 0.0 : v.position;
    const bool twice = v.loop && from > 0;
    bool pending = false;
    auto buffer = v.clip->PreparedWithoutWaiting(PitchOfStep(v.pitchStep), device.format(), pending, twice);
    if (pending) {
        // The channel goes on with the copy it has (the old pitch) until the new one is made.
        v.awaiting = true;
        return;
    }
    // The mixer may be reading the samples about to be replaced.
    v.mixTold = false;
    if (v.channel >= 0 && v.epoch == device.epoch()) device.HaltChannel(v.channel);
    v.buffer = std::move(buffer);
    v.heardStep = v.pitchStep;
    if (!v.buffer || v.buffer->bytes.empty()) return;
    if (v.channel < 0 || v.epoch != device.epoch()) {
        v.channel = device.AcquireChannel();
        v.epoch = device.epoch();
    }
    if (v.channel < 0) return;  // every channel busy: modelled but not heard
    const size_t frame = static_cast<size_t>(v.buffer->format.bytesPerFrame());
    const auto& bytes = v.buffer->bytes;
    const size_t pass = twice ? bytes.size() / 2 : bytes.size();
    size_t offset = std::min(pass, static_cast<size_t>(from * v.buffer->format.frequency) * frame);
    if (twice && offset == pass) offset = 0;
    const size_t length = twice ? pass : pass - offset;
    if (!device.PlayOnChannel(v.channel, bytes.data() + offset, length, v.loop)) return;
    ApplyMix(v);
    if (v.paused || _appPaused) device.PauseChannel(v.channel, true);
}

void AudioSource::ReleaseVoice(Voice& v) {
    AudioDevice& device = AudioDevice::Get();
    if (v.channel >= 0 && v.epoch == device.epoch()) device.ReleaseChannel(v.channel);
    v.channel = -1;
    v.mixTold = false;
}

void AudioSource::ApplyMix(Voice& v) {
    if (v.channel < 0 || v.epoch != AudioDevice::Get().epoch()) return;
    const float level = mute ? 0.0f : std::max(0.0f, volume) * std::max(0.0f, v.volumeScale) * _gain;
    if (v.mixTold && level == v.toldLevel && _pan == v.toldPan) return;
    AudioDevice::Get().SetChannelMix(v.channel, level, _pan);
    v.mixTold = true;
    v.toldLevel = level;
    v.toldPan = _pan;
}

void AudioSource::ComputeSpatial(const AudioListener* listener) {
    const float blend = std::isfinite(spatialBlend) ? std::clamp(spatialBlend, 0.0f, 1.0f) : 0.0f;
    if (blend <= 0 || !listener) {
        _gain = 1;
        _pan = 0;
        return;
    }
    const Vec3 here = transform().position();
    RolloffSettings settings{rolloffMode, minDistance, maxDistance, &customRolloff};
    const float attenuation = DistanceAttenuation(settings, listener->DistanceTo(here));
    _gain = (1 - blend) + blend * attenuation;
    const float reach = std::max(maxDistance, 1e-3f);
    _pan = blend * std::clamp(listener->SideOf(here) / reach, -1.0f, 1.0f);
}

void AudioSource::Advance(double dt, const AudioListener* listener) {
    // The main clip follows edits of the fields: a new clip ends the old one; a new pitch or
    // loop flag carries on from the same point of the clip.
    if (_main && _main->clip != clip) {
        auto old = _main->clip;
        ReleaseVoice(*_main);
        _main.reset();
        Report(AudioAction::Stop, old);
    }
    // Nothing playing: nothing to follow, place or mix (a sound's place is found when it starts).
    if (!_main && _oneShots.empty()) return;
    auto resync = [&](Voice& v, bool wantLoop) {
        const int step = PitchStep(pitch);
        if (step == v.pitchStep && wantLoop == v.loop) {
            if (v.awaiting) Hear(v);
            return;
        }
        const double clipTime = v.position * PitchOfStep(v.pitchStep);
        v.loop = wantLoop;
        v.position = clipTime / PitchOfStep(step);
        StartVoice(v);
    };
    if (_main) resync(*_main, loop);
    for (auto& v : _oneShots) resync(v, false);

    ComputeSpatial(listener);
    const bool running = !_appPaused;
    auto step = [&](Voice& v) -> bool {  // false when the voice has ended
        if (v.fresh) v.fresh = false;
        else if (running && !v.paused) v.position += dt;
        if (v.position >= v.duration) {
            if (!v.loop) return false;
            v.position = v.duration > 0 ? std::fmod(v.position, v.duration) : 0.0;
        }
        ApplyMix(v);
        return true;
    };
    if (_main && !step(*_main)) {
        auto ended = _main->clip;
        ReleaseVoice(*_main);
        _main.reset();
        Report(AudioAction::End, ended);
    }
    for (size_t i = 0; i < _oneShots.size();) {
        if (step(_oneShots[i])) {
            ++i;
            continue;
        }
        auto ended = _oneShots[i].clip;
        const float scale = _oneShots[i].volumeScale;
        ReleaseVoice(_oneShots[i]);
        _oneShots.erase(_oneShots.begin() + static_cast<ptrdiff_t>(i));
        Report(AudioAction::End, ended, scale);
    }
}

}  // namespace engine
