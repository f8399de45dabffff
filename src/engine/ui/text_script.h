#pragma once
// What a text needs of the font that draws it: the writing direction and script HarfBuzz shapes
// it with, and whether the default face covers it or the CJK face must draw it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextScript {
    bool rightToLeft = false;      // Arabic and Hebrew letters: shaped and laid out right to left
    const char* script = "Latn";   // ISO 15924 code handed to the shaper
    bool cjk = false;              // Han, kana or Hangul: the CJK face draws the whole text
};

// Code points of UTF-8 text; an invalid byte reads as U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);
TextScript DetectScript(std::string_view text);

}  // namespace engine
