/*
 * Checks the layout, then writes a 44-byte header followed by the samples, every number going
 * through Put byte by byte so that the file is little-endian on any host.
 */
#include "engine/audio/wav_writer.h"

#include <fstream>

namespace engine {
namespace {

void Put(std::ofstream& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int frequency, int channels,
              std::string& error) {
    // Samples must fill whole frames: 5 samples in 2 channels are refused, while an empty vector
    // passes and gives a file with a header only.
    if (frequency <= 0 || channels <= 0 || samples.size() % static_cast<size_t>(channels) != 0) {
        error = path + ": bad WAV layout";
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = path + ": cannot be written";
        return false;
    }
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte chunk head: 4 samples make 8 data bytes and a size
    // of 44.
    Put(out, 36 + data, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, static_cast<uint32_t>(channels), 2);
    Put(out, static_cast<uint32_t>(frequency), 4);
    Put(out, static_cast<uint32_t>(frequency * channels * 2), 4);
    Put(out, static_cast<uint32_t>(channels * 2), 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, data, 4);
    for (int16_t s : samples) Put(out, static_cast<uint16_t>(s), 2);
    if (!out) {
        error = path + ": write failed";
        return false;
    }
    return true;
}

}  // namespace engine
