/*
 * Turns the locale named in the environment into a SystemLanguage, and a SystemLanguage into the
 * code of the localisation table. CurrentSystemLanguage chains LocaleFromEnvironment and
 * SystemLanguageFromLocale, which searches kIso by language code; LanguageCode and
 * ReflectEnumNames read kLanguages, which is indexed by the enum's value. Both tables are
 * constant, while the environment is read afresh on each call.
 */
#include "engine/platform/system_language.h"

#include <array>
#include <cctype>
#include <cstdlib>

namespace engine {
namespace {
using L = SystemLanguage;

struct LanguageRow {
    L language;
    const char* name;
    // Not unique: Basque and Catalan share "ES" with Spanish, so a code cannot be mapped back to a
    // language.
    const char* code;  // localisation table
};
// Indexed by the enum's value.
constexpr LanguageRow kLanguages[] = {
    {L::Afrikaans, "Afrikaans", "AF"},
    {L::Arabic, "Arabic", "AR"},
    {L::Basque, "Basque", "ES"},
    {L::Belarusian, "Belarusian", "RU"},
    {L::Bulgarian, "Bulgarian", "BG"},
    {L::Catalan, "Catalan", "ES"},
    {L::Chinese, "Chinese", "ZH"},
    {L::Czech, "Czech", "CS"},
    {L::Danish, "Danish", "DA"},
    {L::Dutch, "Dutch", "NL"},
    {L::English, "English", "EN"},
    {L::Estonian, "Estonian", "ET"},
    {L::Faroese, "Faroese", "FO"},
    {L::Finnish, "Finnish", "FI"},
    {L::French, "French", "FR"},
    {L::German, "German", "DE"},
    {L::Greek, "Greek", "EL"},
    {L::Hebrew, "Hebrew", "IW"},
    {L::Hungarian, "Hungarian", "HU"},
    {L::Icelandic, "Icelandic", "IS"},
    {L::Indonesian, "Indonesian", "IN"},
    {L::Italian, "Italian", "IT"},
    {L::Japanese, "Japanese", "JA"},
    {L::Korean, "Korean", "KO"},
    {L::Latvian, "Latvian", "LV"},
    {L::Lithuanian, "Lithuanian", "LT"},
    {L::Norwegian, "Norwegian", "NO"},
    {L::Polish, "Polish", "PL"},
    {L::Portuguese, "Portuguese", "PT"},
    {L::Romanian, "Romanian", "RO"},
    {L::Russian, "Russian", "RU"},
    {L::SerboCroatian, "SerboCroatian", "SH"},
    {L::Slovak, "Slovak", "SK"},
    {L::Slovenian, "Slovenian", "SL"},
    {L::Spanish, "Spanish", "ES"},
    {L::Swedish, "Swedish", "SV"},
    {L::Thai, "Thai", "TH"},
    {L::Turkish, "Turkish", "TR"},
    {L::Ukrainian, "Ukrainian", "RU"},
    {L::Vietnamese, "Vietnamese", "VI"},
    {L::ChineseSimplified, "ChineseSimplified", "ZH"},
    {L::ChineseTraditional, "ChineseTraditional", "ZH"},
    {L::Unknown, "Unknown", "EN"},
};
constexpr size_t kCount = sizeof kLanguages / sizeof kLanguages[0];
// Fails the build when a row is missing or out of place, because LanguageCode indexes the table
// without comparing the language. Requiring the row count to end at Unknown also catches a
// language added before it without a row.
constexpr bool RowsInEnumOrder() {
    for (size_t i = 0; i < kCount; ++i)
        if (static_cast<size_t>(kLanguages[i].language) != i) return false;
    return static_cast<size_t>(L::Unknown) + 1 == kCount;
}
static_assert(RowsInEnumOrder());

// ISO 639 codes (and the withdrawn ones older systems still use) of the languages in the list.
struct IsoRow {
    const char* iso;
    L language;
};
// Several codes may lead to one language. The simplified and traditional forms of Chinese have no
// row; SystemLanguageFromLocale picks them from what follows "zh".
constexpr IsoRow kIso[] = {
    {"af", L::Afrikaans},     {"ar", L::Arabic},        {"eu", L::Basque},        {"be", L::Belarusian},
    {"bg", L::Bulgarian},     {"ca", L::Catalan},       {"zh", L::Chinese},       {"cs", L::Czech},
    {"da", L::Danish},        {"nl", L::Dutch},         {"en", L::English},       {"et", L::Estonian},
    {"fo", L::Faroese},       {"fi", L::Finnish},       {"fr", L::French},        {"de", L::German},
    {"el", L::Greek},         {"he", L::Hebrew},        {"iw", L::Hebrew},        {"hu", L::Hungarian},
    {"is", L::Icelandic},     {"id", L::Indonesian},    {"in", L::Indonesian},    {"it", L::Italian},
    {"ja", L::Japanese},      {"ko", L::Korean},        {"lv", L::Latvian},       {"lt", L::Lithuanian},
    {"nb", L::Norwegian},     {"nn", L::Norwegian},     {"no", L::Norwegian},     {"pl", L::Polish},
    {"pt", L::Portuguese},    {"ro", L::Romanian},      {"ru", L::Russian},       {"sh", L::SerboCroatian},
    {"sr", L::SerboCroatian}, {"hr", L::SerboCroatian}, {"bs", L::SerboCroatian}, {"sk", L::Slovak},
    {"sl", L::Slovenian},     {"es", L::Spanish},       {"sv", L::Swedish},       {"th", L::Thai},
    {"tr", L::Turkish},       {"uk", L::Ukrainian},     {"vi", L::Vietnamese},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values other than EOF, hence the unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

std::span<const EnumName> ReflectEnumNames(SystemLanguage) {
    // Built once and static, so the returned span stays valid.
    static const auto names = [] {
        std::array<EnumName, kCount> out{};
        for (size_t i = 0; i < kCount; ++i) out[i] = {kLanguages[i].name, static_cast<int>(kLanguages[i].language)};
        return out;
    }();
    return names;
}

// For "zh_TW.UTF-8" the tag is "zh_tw", the language "zh" and the rest "tw", giving
// ChineseTraditional; "pt_BR" gives Portuguese, as the territory matters for Chinese alone.
// Matching ignores case.
SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]; BCP 47 tags use '-' and may carry a script.
    size_t end = locale.find_first_of(".@");
    std::string tag = Lower(locale.substr(0, end));
    std::string language = tag.substr(0, tag.find_first_of("_-"));
    // Without a separator the two sizes are equal, and substr would throw: for "de" it would start
    // at 3 in a string of 2.
    std::string rest = language.size() < tag.size() ? tag.substr(language.size() + 1) : "";
    for (const IsoRow& row : kIso) {
        if (language != row.iso) continue;
        if (row.language != L::Chinese || rest.empty()) return row.language;
        // A script may be followed by a territory ("hant-hk"), so it is tested as a prefix, while
        // territories must match whole.
        if (rest.rfind("hant", 0) == 0 || rest == "tw" || rest == "hk" || rest == "mo") return L::ChineseTraditional;
        if (rest.rfind("hans", 0) == 0 || rest == "cn" || rest == "sg") return L::ChineseSimplified;
        return L::Chinese;
    }
    return L::Unknown;  // also "C" and "POSIX"
}

std::string LocaleFromEnvironment() {
    // The first variable that is set and not empty wins: with LC_ALL empty, LC_MESSAGES unset and
    // LANG "de_DE.UTF-8", LANG is used.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

SystemLanguage CurrentSystemLanguage() { return SystemLanguageFromLocale(LocaleFromEnvironment()); }

const char* LanguageCode(SystemLanguage language) {
    // A negative value turns into a huge index, so the range test catches it too and yields "EN",
    // the code of Unknown.
    size_t i = static_cast<size_t>(language);
    return i < kCount ? kLanguages[i].code : "EN";
}

}  // namespace engine
