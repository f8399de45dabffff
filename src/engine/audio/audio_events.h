#pragma once
// Every start, pause, resume, stop and natural end of a sound, as a log that tests and the run
// journal read. Reported whether or not a sound device is open, so a silent run tells the same
// story as an audible one.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AudioAction { Play, PlayOneShot, Pause, UnPause, Stop, End };
const char* AudioActionName(AudioAction action);

struct AudioEvent {
    AudioAction action;
    std::string source;  // path of the audio source's object, or "Music"
    std::string clip;  // clip name, empty when none
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    double time = 0;  // game time of the scene that played it
};

class AudioEvents {
public:
    using Listener = std::function<void(const AudioEvent&)>;
    using ListenerId = int;
    // The log keeps the newest events up to this many.
    static constexpr size_t kMaxKept = 4096;

    static void Report(AudioEvent event);
    static const std::vector<AudioEvent>& Log();
    static void Clear();
    // How many logged events match; an empty clip matches any.
    static int Count(AudioAction action, std::string_view clip = {});

    static ListenerId Listen(Listener listener);
    static void Unlisten(ListenerId id);
};

// "Play coin vol=1 pitch=1.5 loop on Player/Car at 3.2" (game time) for journals.
std::string ToString(const AudioEvent& event);

}  // namespace engine
