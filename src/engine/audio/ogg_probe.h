#pragma once
// Reads the sample rate, channel count and length of an Ogg Vorbis file from its page headers,
// without decoding it: with no sound device SDL_mixer decodes nothing, yet a silent run still
// needs each clip's length to model its playback.
#include <string>

namespace engine {

struct OggInfo {
    int frequency = 0;
    int channels = 0;
    double seconds = 0;
};

// False, with the reason in `error`, when the file is not Ogg Vorbis.
bool ProbeOggVorbis(const std::string& file, OggInfo& info, std::string& error);

}  // namespace engine
