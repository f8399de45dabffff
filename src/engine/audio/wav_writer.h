#pragma once
// Writes 16-bit PCM WAV files: the sound forge's output and test fixtures.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// `samples` interleaved by channel. False, with the reason in `error`, when the file cannot be written.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int frequency, int channels,
              std::string& error);

}  // namespace engine
