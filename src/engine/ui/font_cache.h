#pragma once
// Fonts for UI text, opened with SDL2_ttf once per file and pixel size. The default face is
// DejaVu Sans Bold: a path set here, else the SLOPESHIFT_FONT environment variable, else Debian's
// fonts-dejavu-core path when it exists, else what the fontconfig library matches.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/common/math.h"

namespace engine {

// White text on a clear background, rows from the top; tinted by the vertex colour when drawn.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

class FontCache {
public:
    static void SetDefaultFontFile(std::string file);
    static const std::string& DefaultFontFile();
    // The face that draws texts in Chinese or Japanese script when the default face is asked for
    // (SLOPESHIFT_CJK_FONT, else Debian's fonts-wqy-microhei). Arabic and Hebrew texts are shaped
    // right to left with the default face.
    static const std::string& CjkFontFile();
    // Code points of `text` the face that would draw it lacks (empty when it draws them all).
    static std::vector<uint32_t> MissingGlyphs(const std::string& fontFile, const std::string& text,
                                               std::string& error);

    // Renders UTF-8 `text` at `pixelSize` (lines split at '\n', and at `wrapWidth` pixels when it
    // is above 0, each line placed by `align`: -1 left, 0 centre, 1 right). False with the reason
    // in `error` when the font cannot be opened or the text not drawn.
    static bool Render(const std::string& fontFile, int pixelSize, const std::string& text, int wrapWidth, int align,
                       TextBitmap& out, std::string& error);
    // Size in pixels of one line of text.
    static bool Measure(const std::string& fontFile, int pixelSize, const std::string& text, Vec2& size,
                        std::string& error);
    // Closes every open font (tests; the end of the program).
    static void Clear();
};

}  // namespace engine
