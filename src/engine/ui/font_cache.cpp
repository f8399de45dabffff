/*
 * Draws and measures text with SDL_ttf, using fonts that stay open in a map keyed by file and
 * pixel size. Render, Measure and MissingGlyphs call GetFor, which picks the face, has Get open or
 * find it, and then sets direction and script. Settings stay on the shared font until a later call
 * changes them. The map and the configured path are statics without a lock, so calls must not
 * overlap between threads.
 */
#include "engine/ui/font_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <utility>

#include "engine/ui/text_script.h"

namespace engine {

namespace {

constexpr const char* kDebianDefault = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Chinese and Japanese (with Latin beside them), from Debian's fonts-wqy-microhei.
constexpr const char* kDebianCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

std::string& ConfiguredFile() {
    static std::string file;
    return file;
}

// The fontconfig library's match for DejaVu Sans Bold, in this process (no child, no shell).
// Loading fontconfig's configuration costs tens of milliseconds: asked only when Debian's own
// path is missing.
std::string AskFontconfig() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    std::string file;
    if (FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:bold"))) {
        // Both substitutions have to run before FcFontMatch, which expects a pattern completed by
        // the configuration and the defaults.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* path = nullptr;
            // The path belongs to the match, so it is copied into `file` before the pattern is
            // destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
                file = reinterpret_cast<const char*>(path);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    // fontconfig answers with its best substitute when DejaVu is missing; only take DejaVu.
    return file.find("DejaVu") != std::string::npos ? file : std::string{};
}

// Closed when the program ends, so that nothing the fonts hold is left behind.
struct OpenFonts {
    std::map<std::pair<std::string, int>, TTF_Font*> byFileAndSize;
    ~OpenFonts() {
        // Fonts must be closed while SDL_ttf is still running, hence before TTF_Quit.
        for (auto& [key, font] : byFileAndSize) TTF_CloseFont(font);
        if (TTF_WasInit()) TTF_Quit();
    }
};

std::map<std::pair<std::string, int>, TTF_Font*>& Open() {
    static OpenFonts fonts;
    return fonts.byFileAndSize;
}

TTF_Font* Get(const std::string& fontFile, int pixelSize, std::string& error) {
    const std::string& file = fontFile.empty() ? FontCache::DefaultFontFile() : fontFile;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return nullptr;
    }
    auto key = std::make_pair(file, pixelSize);
    auto& fonts = Open();
    // The map owns the fonts; callers borrow the pointer and must not close it. It stays valid
    // until Clear or the end of the program.
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        // A failure isn't stored, so the next request tries to open the file again.
        error = "cannot open font " + file + ": " + TTF_GetError();
        return nullptr;
    }
    fonts[key] = font;
    return font;
}

// The face that draws `text` when `fontFile` is the default, shaped in the text's direction and
// script: a font is shared by every text of its size, so both are set before each use.
TTF_Font* GetFor(const std::string& fontFile, int pixelSize, const std::string& text, std::string& error) {
    const TextScript script = DetectScript(text);
    // The CJK face steps in only when no file was named; an explicit font is used whatever the
    // script.
    const std::string& file = fontFile.empty() && script.cjk ? FontCache::CjkFontFile() : fontFile;
    TTF_Font* font = Get(file, pixelSize, error);
    if (!font) return nullptr;
    TTF_SetFontDirection(font, script.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, script.script);
    return font;
}

}  // namespace

const std::string& FontCache::CjkFontFile() {
    // Read once, on the first call, so later changes of the variable have no effect. A variable
    // set to nothing counts as unset.
    static const std::string file = [] {
        const char* env = std::getenv("SLOPESHIFT_CJK_FONT");
        return std::string(env && *env ? env : kDebianCjk);
    }();
    return file;
}

std::vector<uint32_t> FontCache::MissingGlyphs(const std::string& fontFile, const std::string& text,
                                               std::string& error) {
    std::vector<uint32_t> missing;
    TTF_Font* font = GetFor(fontFile, 32, text, error);
    // An empty list also comes back when the font can't be opened; `error` tells the two apart.
    if (!font) return missing;
    // Newlines are line breaks and need no glyph. A code point that occurs twice in the text is
    // listed twice.
    for (uint32_t c : DecodeUtf8(text))
        if (c != '\n' && !TTF_GlyphIsProvided32(font, c)) missing.push_back(c);
    return missing;
}

void FontCache::SetDefaultFontFile(std::string file) { ConfiguredFile() = std::move(file); }

const std::string& FontCache::DefaultFontFile() {
    static std::string found;
    // Checked on each call and kept apart from `found`, so a path set after the first lookup still
    // takes effect.
    if (!ConfiguredFile().empty()) return ConfiguredFile();
    if (found.empty()) {
        std::error_code ec;
        // The variable's path isn't checked here; a wrong one shows up as an error when the font
        // is opened.
        if (const char* env = std::getenv("SLOPESHIFT_FONT"); env && *env) found = env;
        else if (std::filesystem::exists(kDebianDefault, ec)) found = kDebianDefault;
        else found = AskFontconfig();
        // With no match the Debian path is kept anyway, so the error on opening names a file and
        // fontconfig isn't asked again.
        if (found.empty()) found = kDebianDefault;
    }
    return found;
}

bool FontCache::Render(const std::string& fontFile, int pixelSize, const std::string& text, int wrapWidth, int align,
                       TextBitmap& out, std::string& error) {
    // Cleared first, so a failed call leaves an empty bitmap and not the previous text; empty text
    // succeeds with a size of 0 by 0.
    out = {};
    if (text.empty()) return true;
    TTF_Font* font = GetFor(fontFile, pixelSize, text, error);
    if (!font) return false;
    const std::string shaped = DetectScript(text).rightToLeft ? PrepareRightToLeft(text) : text;
    TTF_SetFontWrappedAlign(font,
                            align < 0       ? TTF_WRAPPED_ALIGN_LEFT
                                : align > 0 ? TTF_WRAPPED_ALIGN_RIGHT
                                            : TTF_WRAPPED_ALIGN_CENTER);
    const SDL_Color white{255, 255, 255, 255};
    // A wrap length of 0 breaks at newlines only.
    SDL_Surface* drawn =
        TTF_RenderUTF8_Blended_Wrapped(font, shaped.c_str(), white, static_cast<Uint32>(std::max(0, wrapWidth)));
    if (!drawn) {
        error = std::string("cannot draw text: ") + TTF_GetError();
        return false;
    }
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, which the drawn surface
    // doesn't promise.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) {
        error = std::string("cannot convert text: ") + SDL_GetError();
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface row may be padded: a width of 5 needs 20 bytes, but
    // pitch can be larger, while out.rgba is packed tightly.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                    static_cast<size_t>(out.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool FontCache::Measure(const std::string& fontFile, int pixelSize, const std::string& text, Vec2& size,
                        std::string& error) {
    TTF_Font* font = GetFor(fontFile, pixelSize, text, error);
    if (!font) return false;
    int w = 0, h = 0;
    // The same preparation as in Render, so that the measured text is the one that gets drawn.
    const std::string shaped = DetectScript(text).rightToLeft ? PrepareRightToLeft(text) : text;
    if (TTF_SizeUTF8(font, shaped.c_str(), &w, &h) != 0) {
        error = std::string("cannot measure text: ") + TTF_GetError();
        return false;
    }
    size = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

void FontCache::Clear() {
    for (auto& [key, font] : Open()) TTF_CloseFont(font);
    // Emptying the map keeps the closed fonts from being handed out or closed again at exit.
    // SDL_ttf stays started, and later calls open fonts afresh.
    Open().clear();
}

}  // namespace engine
