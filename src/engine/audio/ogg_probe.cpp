/*
 * Loads a whole Ogg file into memory, takes channel count and sample rate from the identification
 * packet on the first page, then searches backwards from the end for a page that carries a
 * position and divides it by the rate. On failure `info` may already hold the channels and rate,
 * so callers must go by the returned flag.
 */
#include "engine/audio/ogg_probe.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {
namespace {

uint64_t ReadLe(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

bool ProbeOggVorbis(const std::string& file, OggInfo& info, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // First page: 27-byte header, segment table, then the identification packet.
    if (data.size() < 28 || std::memcmp(data.data(), "OggS", 4) != 0) {
        error = "not an Ogg file";
        return false;
    }
    const size_t segments = data[26];
    // Byte 26 counts the segment-table entries, one byte each: with one entry the packet starts at
    // byte 28.
    const size_t packet = 27 + segments;
    // The 16 bytes required here reach the end of the rate field, which keeps the reads below in
    // bounds.
    if (data.size() < packet + 16 || data[packet] != 1 || std::memcmp(&data[packet + 1], "vorbis", 6) != 0) {
        error = "not an Ogg Vorbis file";
        return false;
    }
    info.channels = data[packet + 11];
    info.frequency = static_cast<int>(ReadLe(&data[packet + 12], 4));
    if (info.channels <= 0 || info.frequency <= 0) {
        error = "bad Vorbis header";
        return false;
    }
    // The last page's granule position is the stream's length in samples.
    for (size_t i = data.size() - 27 + 1; i-- > 0;) {
        if (std::memcmp(&data[i], "OggS", 4) != 0) continue;
        const uint64_t granule = ReadLe(&data[i + 6], 8);
        if (granule == UINT64_MAX) continue;  // a page on which no packet ends
        info.seconds = double(granule) / info.frequency;
        return true;
    }
    error = "no Ogg page gives the length";
    return false;
}

}  // namespace engine
