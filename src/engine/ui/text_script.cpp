/*
 * Classifies text by Unicode range and rewrites mixed right-to-left text before it is laid out.
 * DetectScript decodes the text and lets its code points adjust one running result;
 * PrepareRightToLeft decodes, reverses runs in place and encodes again. Both rely on the range
 * tests at the top, and nothing is kept between calls.
 */
#include "engine/ui/text_script.h"

#include <algorithm>
#include <cstddef>

namespace engine {
namespace {

bool IsArabic(uint32_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
        (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}
bool IsHebrew(uint32_t c) { return c >= 0x0590 && c <= 0x05FF; }
bool IsCyrillic(uint32_t c) { return c >= 0x0400 && c <= 0x052F; }
bool IsGreek(uint32_t c) { return c >= 0x0370 && c <= 0x03FF; }
bool IsKana(uint32_t c) { return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF); }
bool IsHangul(uint32_t c) { return (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF); }
// Takes in CJK punctuation and the full-width forms as well as ideographs, so a lone U+3001 comma
// is enough to ask for the CJK face.
bool IsHan(uint32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x3000 && c <= 0x303F) ||
        (c >= 0xFF00 && c <= 0xFFEF);
}

// Letters and digits of left-to-right scripts (Latin, Greek, Cyrillic, digits).
bool IsLeftToRight(uint32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F) ||
        IsGreek(c) || IsCyrillic(c);
}

}  // namespace

std::string EncodeUtf8(const std::vector<uint32_t>& codePoints) {
    std::string out;
    for (uint32_t c : codePoints) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // U+20AC, for example, becomes E2 82 AC: the top 4 bits, then two groups of 6 bits,
            // each under the 0x80 continuation marker.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string PrepareRightToLeft(std::string_view text) {
    std::vector<uint32_t> cps = DecodeUtf8(text);
    for (size_t i = 0; i < cps.size();) {
        if (!IsLeftToRight(cps[i])) {
            ++i;
            continue;
        }
        // A run: left-to-right characters, with the spaces and marks that sit between two of them.
        size_t end = i + 1, last = i;
        // The scan looks past a left-to-right character for another one; `last` keeps trailing
        // spaces and marks out of the reversal. For "abc 20 " before an Arabic letter, i is 0 and
        // last is 5, giving "02 cba ".
        while (end < cps.size() && cps[end] != '\n' && (IsLeftToRight(cps[end]) || !IsArabic(cps[end]))) {
            if (IsLeftToRight(cps[end])) last = end;
            ++end;
        }
        std::reverse(cps.begin() + static_cast<std::ptrdiff_t>(i), cps.begin() + static_cast<std::ptrdiff_t>(last) + 1);
        i = last + 1;
    }
    return EncodeUtf8(cps);
}

std::vector<uint32_t> DecodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the number of continuation bytes; a stray continuation
        // byte or an unknown lead gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        const bool truncated = extra > 0 && i + static_cast<size_t>(extra) >= text.size();
        if (extra < 0 || truncated) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask drops the length marker: for C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 is
        // U+00E9.
        uint32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(valid ? c : 0xFFFD);
        // After a bad sequence only its first byte is skipped, so a valid character right behind
        // it is still read.
        i += valid ? static_cast<size_t>(extra) + 1 : 1;
    }
    return out;
}

// The flags accumulate, while the tag is overwritten as the text goes on. Cyrillic and Greek set
// it only while neither flag is up, and empty text keeps the Latin defaults.
TextScript DetectScript(std::string_view text) {
    TextScript script;
    for (uint32_t c : DecodeUtf8(text)) {
        if (IsArabic(c)) {
            script.rightToLeft = true;
            script.script = "Arab";
        } else if (IsHebrew(c)) {
            script.rightToLeft = true;
            script.script = "Hebr";
        } else if (IsKana(c)) {
            script.cjk = true;
            script.script = "Kana";
        } else if (IsHangul(c)) {
            script.cjk = true;
            script.script = "Hang";
        } else if (IsHan(c)) {
            script.cjk = true;
            // Japanese mixes both scripts, so Han does not replace a Kana tag already found.
            if (script.script[0] != 'K') script.script = "Hani";
        } else if (IsCyrillic(c) && !script.rightToLeft && !script.cjk) {
            script.script = "Cyrl";
        } else if (IsGreek(c) && !script.rightToLeft && !script.cjk) {
            script.script = "Grek";
        }
    }
    return script;
}

}  // namespace engine
