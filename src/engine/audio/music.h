#pragma once
// The one music channel: a track streamed by SDL_mixer's music player, apart from the channels
// of the audio sources. Like them it is modelled on the frames' real clock (advanced by the
// scene's AudioSystem) and reports every action to AudioEvents under the source name "Music".
#include <memory>

#include "engine/audio/audio_clip.h"

namespace engine {

class Music {
public:
    // Starts `clip` from its beginning, replacing the track that plays.
    static void Play(std::shared_ptr<AudioClip> clip, float volume = 1, bool loop = true);
    static void Pause();
    static void Resume();
    static void Stop();
    static void SetVolume(float volume);
    static float volume();

    // A track is on and not paused.
    static bool isPlaying();
    static bool isPaused();
    static std::shared_ptr<AudioClip> clip();
    // Seconds into the track.
    static double time();
    // The mixer itself streams the track (false when silent or paused).
    static bool deviceStreaming();

    // The application losing focus pauses the track without it counting as a pause.
    static void SetApplicationPaused(bool paused);
    static void Advance(double dt);
};

}  // namespace engine
