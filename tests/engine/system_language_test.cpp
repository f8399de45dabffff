/*
 * Checks the way from the environment to a language and its two-letter table code. The first test
 * feeds locale strings straight to SystemLanguageFromLocale and passes each result on to
 * LanguageCode. The second walks the enum itself, so a language without a proper code fails. The
 * last sets LC_ALL, LC_MESSAGES and LANG and asks CurrentSystemLanguage.
 */
#include "engine/platform/system_language.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "scoped_env.h"

using namespace engine;
using L = SystemLanguage;

namespace {

TEST(SystemLanguageTest, LocalesMapToTheLanguageAndItsTableCode) {
    struct Case {
        const char* locale;
        SystemLanguage language;
        const char* code;
    };
    // Letter case and the separator do not matter, as in EN_us and pt-BR. Language and code are
    // checked apart because several languages share a code: Catalan and Basque both give ES, and
    // zh_SG and zh-Hant-HK differ in language but not in code.
    const Case cases[] = {
        {"fr_FR.UTF-8", L::French, "FR"},
        {"de_DE@euro", L::German, "DE"},
        {"EN_us", L::English, "EN"},
        {"pt-BR", L::Portuguese, "PT"},
        {"ca_ES.UTF-8", L::Catalan, "ES"},
        {"eu_ES", L::Basque, "ES"},
        {"be_BY", L::Belarusian, "RU"},
        {"uk_UA.UTF-8", L::Ukrainian, "RU"},
        {"he_IL", L::Hebrew, "IW"},
        {"iw_IL", L::Hebrew, "IW"},
        {"id_ID", L::Indonesian, "IN"},
        {"nb_NO.UTF-8", L::Norwegian, "NO"},
        {"nn_NO", L::Norwegian, "NO"},
        {"sr_RS@latin", L::SerboCroatian, "SH"},
        {"hr_HR", L::SerboCroatian, "SH"},
        {"el_GR", L::Greek, "EL"},
        {"ja_JP.eucJP", L::Japanese, "JA"},
        {"fo_FO", L::Faroese, "FO"},
        {"zh_CN.UTF-8", L::ChineseSimplified, "ZH"},
        {"zh_SG", L::ChineseSimplified, "ZH"},
        {"zh_TW.Big5", L::ChineseTraditional, "ZH"},
        {"zh-Hant-HK", L::ChineseTraditional, "ZH"},
        {"zh", L::Chinese, "ZH"},
        {"C", L::Unknown, "EN"},
        {"POSIX", L::Unknown, "EN"},
        {"C.UTF-8", L::Unknown, "EN"},
        {"", L::Unknown, "EN"},
        {"hi_IN", L::Unknown, "EN"},
        {"e", L::Unknown, "EN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(SystemLanguageFromLocale(c.locale), c.language);
        EXPECT_STREQ(LanguageCode(SystemLanguageFromLocale(c.locale)), c.code);
    }
}

TEST(SystemLanguageTest, EveryLanguageHasANameAndATwoLetterCode) {
    auto names = ReflectEnumNames(L::Unknown);
    // Holds only while Unknown is the last value and the values run from 0 without a gap.
    ASSERT_EQ(names.size(), static_cast<size_t>(L::Unknown) + 1);
    std::set<std::string> seen;
    for (const EnumName& n : names) {
        EXPECT_TRUE(seen.insert(n.name).second) << n.name;
        std::string code = LanguageCode(static_cast<L>(n.value));
        ASSERT_EQ(code.size(), 2u) << n.name;
        // The cast matters: isupper is undefined for a negative char.
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(code[0])) &&
                    std::isupper(static_cast<unsigned char>(code[1])));
    }
}

TEST(SystemLanguageTest, LcAllThenLcMessagesThenLang) {
    ScopedEnv all("LC_ALL", "de_DE.UTF-8");
    ScopedEnv messages("LC_MESSAGES", "fr_FR.UTF-8");
    ScopedEnv lang("LANG", "es_ES.UTF-8");
    EXPECT_EQ(CurrentSystemLanguage(), L::German);
    {
        // Each inner variable takes one more source away: French from LC_MESSAGES, Spanish from
        // LANG, then an empty locale.
        ScopedEnv emptyAll("LC_ALL", "");  // set but empty counts as unset
        EXPECT_EQ(CurrentSystemLanguage(), L::French);
        ScopedEnv noMessages("LC_MESSAGES", nullptr);
        EXPECT_EQ(CurrentSystemLanguage(), L::Spanish);
        ScopedEnv noLang("LANG", nullptr);
        EXPECT_EQ(LocaleFromEnvironment(), "");
        EXPECT_EQ(CurrentSystemLanguage(), L::Unknown);
    }
}

}  // namespace
