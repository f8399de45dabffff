/*
 * Walks the chunks of a WAV file, taking the layout from "fmt " and the length from the size of
 * "data", without reading a sample. The walk stops at "data", so "fmt " must have come before it.
 * Every break out of the loop ends in the shared error at the bottom and returns Bad.
 */
#include "engine/audio/wav_probe.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace engine {
namespace {

uint32_t Le32(const unsigned char* p) {
    // Each byte is widened before its shift, so a top byte of 0x80 or more does not land in the
    // sign bit of an int.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

}  // namespace

WavProbe ProbeWav(const std::string& file, WavInfo& info, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return WavProbe::Bad;
    }
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        error = "not a WAV file";
        return WavProbe::Bad;
    }
    uint16_t encoding = 0;
    uint32_t blockAlign = 0;
    bool haveFormat = false;
    // Chunks in any order; "data" ends the walk (the samples follow it).
    for (int chunks = 0; chunks < 64; ++chunks) {
        unsigned char head[8];
        if (!in.read(reinterpret_cast<char*>(head), 8)) break;
        const uint32_t size = Le32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char fmt[40] = {};
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), std::min<uint32_t>(size, sizeof fmt))) break;
            encoding = Le16(fmt);
            info.channels = Le16(fmt + 2);
            info.frequency = static_cast<int>(Le32(fmt + 4));
            blockAlign = Le16(fmt + 12);
            info.bitsPerSample = Le16(fmt + 14);
            // Offset 24 lies past the basic 16 bytes, so the size must show that both bytes of the
            // code were read.
            if (encoding == kExtensible && size >= 26) encoding = Le16(fmt + 24);  // the sub-format's code
            haveFormat = true;
            // Chunks are padded to an even length, and up to 40 bytes of this one are already
            // read: a size of 41 leaves 42 - 40 = 2 bytes to skip.
            in.seekg(static_cast<std::streamoff>(size + (size & 1)) - std::min<std::streamoff>(size, sizeof fmt),
                     std::ios::cur);
            continue;
        }
        if (std::memcmp(head, "data", 4) == 0) {
            if (!haveFormat || info.channels <= 0 || info.frequency <= 0) break;
            // For Other, `info` already has rate, channels and bits, but `seconds` is left
            // untouched.
            if ((encoding != kPcm && encoding != kFloat) || blockAlign == 0) return WavProbe::Other;
            // A data size past the end of a cut file counts what is there, as the decoder does.
            const std::streamoff start = in.tellg();
            in.seekg(0, std::ios::end);
            const std::streamoff there = in.tellg() - start;
            const uint64_t bytes = std::min<uint64_t>(size, static_cast<uint64_t>(std::max<std::streamoff>(there, 0)));
            // The integer division drops an incomplete last frame: 10 bytes in 4-byte frames count
            // as 2 frames.
            info.seconds = static_cast<double>(bytes / blockAlign) / info.frequency;
            return WavProbe::Plain;
        }
        in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
    }
    error = "not a complete WAV file";
    return WavProbe::Bad;
}

}  // namespace engine
