#pragma once
// Reads a WAV file's header only (no samples): its rate, channels and length, so a clip can be
// measured at load and decoded when it first plays.
#include <string>

namespace engine {

struct WavInfo {
    int frequency = 0;
    int channels = 0;
    int bitsPerSample = 0;
    double seconds = 0;
};

enum class WavProbe {
    Plain,  // integer or float PCM: `info` holds the exact length
    Other,  // a valid WAV of another encoding (ADPCM...): its length is known only once decoded
    Bad,  // not a WAV file, or cut short; the reason is in `error`
};

WavProbe ProbeWav(const std::string& file, WavInfo& info, std::string& error);

}  // namespace engine
