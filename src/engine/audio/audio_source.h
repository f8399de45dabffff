#pragma once
// Plays clips from a scene object: one main clip (volume, pitch, loop, play on awake) and any
// number of overlapping one-shots. Positioned playback (spatialBlend > 0) fades the sound with
// its distance to the scene's AudioListener up to the hearing distance `maxDistance` and pans it
// by the listener-relative side. Playback is modelled on the scene's real (unscaled) clock, so
// isPlaying, time and the reported events are the same with a sound device, the dummy driver or
// none at all.
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_events.h"
#include "engine/audio/audio_rolloff.h"
#include "engine/scene/component.h"

namespace engine {

class AudioListener;

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    // 0: plain stereo sound; 1: fully positioned in space.
    float spatialBlend = 0;
    AudioRolloff rolloffMode = AudioRolloff::Logarithmic;
    float minDistance = 1;
    float maxDistance = 500;
    RolloffCurve customRolloff;

    ~AudioSource() override;
    void Reflect(Reflector& r) override;

    // Starts the main clip from its beginning (restarting it when it plays). A disabled source or
    // one on an inactive object plays nothing and says so in the log.
    void Play();
    // Fires `clip` once over whatever else plays; volumeScale multiplies the source's volume.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
    // Pause, resume and stop act on the main clip and the one-shots alike.
    void Pause();
    void UnPause();
    void Stop();

    // The main clip or a one-shot sounds (not paused).
    bool isPlaying() const;
    bool isPaused() const;
    // Seconds into the main clip, in the clip's own time (0 when it does not play).
    double time() const;
    int oneShotCount() const { return static_cast<int>(_oneShots.size()); }
    // Volume factor from distance and the pan last applied (1 and 0 when not positioned).
    float distanceGain() const { return _gain; }
    float pan() const { return _pan; }
    // The volume the mixer applies to the main clip (0 when it is not mixed).
    float mixedVolume() const;
    // Mixer channels this source holds (0 when silent).
    int channelsHeld() const;

    // Called by the AudioSystem once per frame after the late updates.
    void Advance(double dt, const AudioListener* listener);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnPause(bool paused) override;

private:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        std::shared_ptr<const PcmBuffer> buffer;  // the pitched copy the channel reads
        int channel = -1;
        uint32_t epoch = 0;
        int pitchStep = 100;
        int heardStep = 0;  // pitch step of the copy on the channel; 0 before one was heard
        bool awaiting = false;  // the copy at pitchStep is being made: heard once ready
        bool loop = false;
        float volumeScale = 1;
        double position = 0;  // seconds into the current pass, at the voice's pitch
        double duration = 0;  // seconds of one pass at the voice's pitch
        bool paused = false;
        bool fresh = true;  // started this frame: its first advance is skipped
        // The level and panning the channel was last told, until it is halted, played again or
        // released (which make the device forget them): the same again is not told.
        bool mixTold = false;
        float toldLevel = 0, toldPan = 0;
    };

    bool CanPlay(const std::shared_ptr<AudioClip>& which) const;
    void StartVoice(Voice& v);
    void Hear(Voice& v);
    void ReleaseVoice(Voice& v);
    void ApplyMix(Voice& v);
    void ComputeSpatial(const AudioListener* listener);
    void Report(AudioAction action, const std::shared_ptr<AudioClip>& which, float volumeScale = 1) const;
    const AudioListener* CurrentListener() const;
    void ReleaseAll();

    std::optional<Voice> _main;
    std::vector<Voice> _oneShots;
    bool _appPaused = false;
    float _gain = 1;
    float _pan = 0;
};

}  // namespace engine
