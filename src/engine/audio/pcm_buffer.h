#pragma once
// Decoded samples in one interleaved format: what a clip holds and what a mixer channel plays.
#include <cstdint>
#include <vector>

namespace engine {

struct AudioFormat {
    int frequency = 44100;
    uint16_t format = 0x8010;  // signed 16-bit little-endian, SDL's code
    int channels = 2;

    int bytesPerFrame() const { return (format & 0xFF) / 8 * channels; }
    bool operator==(const AudioFormat&) const = default;
};

struct PcmBuffer {
    AudioFormat format;
    std::vector<uint8_t> bytes;

    size_t frames() const { return format.bytesPerFrame() > 0 ? bytes.size() / format.bytesPerFrame() : 0; }
    double seconds() const { return format.frequency > 0 ? double(frames()) / format.frequency : 0.0; }
};

}  // namespace engine
