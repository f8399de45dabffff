/*
 * Plays a single music track for the whole program, modelled on a clock of its own. The shared
 * state holds the clip and its position, which Advance moves on, while an SDL_mixer track exists
 * only when a real device is open and the file loads. Events and isPlaying follow the clip and not
 * the track, so they work the same without sound. Both Stop and a natural end free the track,
 * report, and then drop the clip.
 */
#include "engine/audio/music.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_events.h"
#include "engine/common/log.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Set once the state is gone at exit, for a device closing after it.
bool gStateDestroyed = false;

struct MusicState {
    std::shared_ptr<AudioClip> clip;
    Mix_Music* track = nullptr;  // decoded for device `epoch`
    uint32_t epoch = 0;
    float volume = 1;
    bool loop = true;
    bool paused = false;
    bool appPaused = false;
    double position = 0;

    ~MusicState() {
        FreeTrack();
        gStateDestroyed = true;
    }
    // Safe to call repeatedly, as the pointer is cleared each time. The epoch check keeps a track
    // decoded for an earlier device from being freed against the present one.
    void FreeTrack() {
        if (!track) return;
        // Freeing halts the track; a device closed since took the decoder with it.
        if (epoch == AudioDevice::Get().epoch() && AudioDevice::Get().mode() == AudioMode::Device) Mix_FreeMusic(track);
        track = nullptr;
    }
};

MusicState& State() {
    static MusicState s;
    // Runs once, on the first State() call. When the device closes, the hook lets go of the track
    // while the clip and position remain; the flag keeps it from touching the state after its
    // destructor has run.
    static const bool hooked = [] {
        AudioDevice::Get().SetCloseHook([] {
            if (!gStateDestroyed) State().FreeTrack();
        });
        return true;
    }();
    (void)hooked;
    return s;
}

void Report(AudioAction action) {
    auto& st = State();
    Scene* scene = Scene::Current();
    AudioEvents::Report({action, "Music", st.clip ? st.clip->name : std::string(), st.volume, 1.0f,
                         action == AudioAction::Play && st.loop, scene ? scene->time.time : 0.0});
}

// Scales 0..1 to SDL_mixer's integer range with rounding: 0.5 becomes 64 of 128.
int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// Two separate flags hold the music, and it sounds only when both are clear. Returning to the
// application therefore does not resume music that was paused through Pause.
void ApplyPause() {
    auto& st = State();
    if (!st.track) return;
    if (st.paused || st.appPaused) Mix_PauseMusic();
    else Mix_ResumeMusic();
}

}  // namespace

void Music::Play(std::shared_ptr<AudioClip> clip, float volume, bool loop) {
    auto& st = State();
    st.FreeTrack();
    st.clip = std::move(clip);
    // A volume that is not finite becomes full volume here, while SetVolume keeps the previous
    // one.
    st.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    st.loop = loop;
    st.paused = false;
    st.position = 0;
    // A null clip just ends the current music, with no event.
    if (!st.clip) return;
    AudioDevice& device = AudioDevice::Get();
    if (device.EnsureOpen() == AudioMode::Device && !st.clip->file().empty()) {
        st.track = Mix_LoadMUS(st.clip->file().c_str());
        st.epoch = device.epoch();
        if (!st.track) {
            Log::Error("Audio: music \"" + st.clip->name + "\" (" + st.clip->file() + "): " + Mix_GetError());
        } else {
            Mix_VolumeMusic(MixVolume(st.volume));
            // -1 repeats until the track is halted.
            if (Mix_PlayMusic(st.track, loop ? -1 : 0) != 0)
                Log::Error(std::string("Audio: cannot play music: ") + Mix_GetError());
            // appPaused outlives a change of clip, so music started while the application is
            // paused must be held at once.
            ApplyPause();
        }
    }
    // Reported even if loading failed: the clip is set, and Advance will time it regardless.
    Report(AudioAction::Play);
}

void Music::Pause() {
    auto& st = State();
    if (!st.clip || st.paused) return;
    st.paused = true;
    ApplyPause();
    Report(AudioAction::Pause);
}

void Music::Resume() {
    auto& st = State();
    if (!st.clip || !st.paused) return;
    st.paused = false;
    ApplyPause();
    Report(AudioAction::UnPause);
}

void Music::Stop() {
    auto& st = State();
    if (!st.clip) return;
    st.FreeTrack();
    // Comes before the clip is reset, because Report takes the name from it.
    Report(AudioAction::Stop);
    st.clip.reset();
    st.paused = false;
    st.position = 0;
}

void Music::SetVolume(float volume) {
    auto& st = State();
    st.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : st.volume;
    if (st.track) Mix_VolumeMusic(MixVolume(st.volume));
}

float Music::volume() { return State().volume; }
bool Music::isPlaying() { return State().clip && !State().paused; }
bool Music::isPaused() { return State().clip && State().paused; }
std::shared_ptr<AudioClip> Music::clip() { return State().clip; }
double Music::time() { return State().position; }

bool Music::deviceStreaming() {
    // Mix_PlayingMusic stays 1 while paused.
    return State().track && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void Music::SetApplicationPaused(bool paused) {
    auto& st = State();
    st.appPaused = paused;
    ApplyPause();
}

void Music::Advance(double dt) {
    auto& st = State();
    if (!st.clip || st.paused || st.appPaused) return;
    st.position += dt;
    const double length = st.clip->length();
    if (st.position < length) return;
    if (st.loop) {
        // Keeps the overshoot so the loop does not drift: at length 10, position 10.02 becomes
        // 0.02. A clip of length 0 stays at 0, since fmod by zero gives NaN.
        st.position = length > 0 ? std::fmod(st.position, length) : 0.0;
        return;
    }
    // The modelled clock decides the end, so the track is freed here even if the device has not
    // finished it.
    st.FreeTrack();
    Report(AudioAction::End);
    st.clip.reset();
    st.position = 0;
}

}  // namespace engine
