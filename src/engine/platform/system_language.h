#pragma once
// The language the player's system is set to, from the locale environment (LC_ALL, then
// LC_MESSAGES, then LANG), and the two-letter code the localisation tables are named by.
#include <span>
#include <string>
#include <string_view>

#include "engine/reflection/reflect.h"

namespace engine {

// Stored and reflected by number: new languages are only ever added at the end.
enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown,
};
std::span<const EnumName> ReflectEnumNames(SystemLanguage);

// "fr_FR.UTF-8", "pt-BR", "zh_TW", "sr_RS@latin" → the language; "C", "POSIX", "" and languages
// outside the list → Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);
// The first non-empty of LC_ALL, LC_MESSAGES and LANG (empty when none is set).
std::string LocaleFromEnvironment();
SystemLanguage CurrentSystemLanguage();

// Upper-case code of the localisation table for the language: Catalan and Basque read Spanish,
// Belarusian and Ukrainian Russian, both Chinese scripts ZH; English, Unknown and anything else EN.
const char* LanguageCode(SystemLanguage language);

}  // namespace engine
