#pragma once
// SHA-256 (FIPS 180-4), for identifiers derived from private values that must not be recoverable.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Sha256 {
public:
    Sha256();
    void Update(std::string_view bytes);
    // Ends the hash; call once.
    std::array<uint8_t, 32> Finish();

    // Lower-case hexadecimal digest of `bytes`.
    static std::string Hex(std::string_view bytes);

private:
    void Block(const uint8_t* block);

    std::array<uint32_t, 8> _state;
    std::array<uint8_t, 64> _buffer{};
    size_t _buffered = 0;
    uint64_t _length = 0;  // bytes hashed so far
};

}  // namespace engine
