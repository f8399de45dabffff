#pragma once
// What a text needs of the font that draws it: the writing direction and script HarfBuzz shapes
// it with, and whether the default face covers it or the CJK face must draw it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextScript {
    bool rightToLeft = false;  // Arabic and Hebrew letters: shaped and laid out right to left
    const char* script = "Latn";  // ISO 15924 code handed to the shaper
    bool cjk = false;  // Han, kana or Hangul: the CJK face draws the whole text
};

// Code points of UTF-8 text; an invalid byte reads as U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);
TextScript DetectScript(std::string_view text);
// Right-to-left text is laid out by reversing the whole line, which would also reverse the Latin
// words and the numbers inside it ("Slopeshift", "20"). This reverses each such run in advance,
// so that it reads left to right on screen while the runs keep their right-to-left order.
std::string PrepareRightToLeft(std::string_view text);
std::string EncodeUtf8(const std::vector<uint32_t>& codePoints);

}  // namespace engine
