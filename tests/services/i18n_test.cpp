/*
 * Checks the choice of language and the text tables behind it, both through a fully started hub
 * and on the table component alone. The fixture starts the hub under a given locale; the tests
 * then read the stored language code, look up texts and step through the languages. The save store
 * belongs to the fixture and not to a start, so a second start in one test sees what the first one
 * stored. The last test needs no hub: it writes small table files to a temporary folder and reads
 * them back through the component.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/zv_bootstrapper.h"
#include "engine/common/log.h"
#include "engine/render/sprite.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"
#include "engine/save_store_fixture.h"
#include "engine/scene/scene.h"
#include "engine/scoped_env.h"
#include "engine/temp_resources.h"
#include "engine/ui/font_cache.h"
#include "services/i18n_manager.h"
#include "services/i18n_resources_manager.h"
#include "services/zv_data_manager.h"
#include "services/zv_manager.h"

using namespace engine;
using namespace zorvan::kitbag;

namespace {

// The shipped hub started on a system set to `locale`.
class I18nTest : public ::testing::Test {
protected:
    // Builds a hub while LC_ALL holds the given locale and returns its language manager, or null
    // if the root or the hub component is absent. The override object lives only until the return,
    // so the language has to be picked up during the build.
    I18nManager* Start(const char* locale) {
        ScopedEnv all("LC_ALL", locale);
        // A second call replaces the scene, so pointers from an earlier call must not be used
        // after it.
        scene = std::make_unique<Scene>();
        SceneObject* root = game::ZVBootstrapper::ExecuteZVManager(*scene);
        hub = root ? root->GetComponent<ZVManager>() : nullptr;
        return hub ? hub->i18nManager.get() : nullptr;
    }
    FreshSaveStore saves;
    std::unique_ptr<Scene> scene;
    ZVManager* hub = nullptr;
};

TEST_F(I18nTest, TheSystemLanguageIsStoredOnceAndMapsToItsTable) {
    I18nManager* i18n = Start("ca_ES.UTF-8");
    ASSERT_NE(i18n, nullptr);
    EXPECT_EQ(saves.store.GetString("LANGUAGE1"), "ES") << "Catalan reads the Spanish table";
    EXPECT_EQ(i18n->GetString("PLAY"), "JUGAR");
    // From here on the test reads only the store, because the manager in i18n went with the first
    // scene.
    Start("fr_FR.UTF-8");
    EXPECT_EQ(saves.store.GetString("LANGUAGE1"), "ES") << "a stored language stays";
}

TEST_F(I18nTest, ALanguageWithoutATableReadsTheFallbackTableAndStepsToTheFirst) {
    I18nManager* i18n = Start("th_TH.UTF-8");
    ASSERT_NE(i18n, nullptr);
    EXPECT_EQ(saves.store.GetString("LANGUAGE1"), "TH") << "kept as the system's, though no table exists";
    EXPECT_EQ(i18n->GetLanguage(), "EN");
    EXPECT_EQ(i18n->GetString("PLAY"), "PLAY");
    EXPECT_EQ(i18n->GetString("SETTINGS"), "SETTINGS");
    // Switching to another code without a table must still give the English text.
    hub->dataManager->SetLanguage("XX");
    EXPECT_EQ(i18n->GetString("LANG"), "LANGUAGE") << "not the raw key";
}

TEST_F(I18nTest, NextLanguagesCyclesThroughEveryTableAndRaisesOnChange) {
    I18nManager* i18n = Start("zh_CN.UTF-8");
    ASSERT_NE(i18n, nullptr);
    ASSERT_GE(i18n->languageCount(), 13);
    int changes = 0;
    i18n->onChange.AddListener([&] { ++changes; });
    EXPECT_EQ(i18n->GetLanguage(), "ZH");
    i18n->NextLanguages();
    EXPECT_EQ(i18n->GetLanguage(), "AR") << "after the last table comes the first";
    // With 13 tables this loop makes 13 steps and ends where it began; together with the step
    // before it that is 14 changes, hence the count plus one below.
    for (int i = 0; i < i18n->languageCount(); ++i) i18n->NextLanguages();
    EXPECT_EQ(i18n->GetLanguage(), "AR") << "a full turn comes back";
    EXPECT_EQ(changes, i18n->languageCount() + 1);
    ASSERT_NE(i18n->GetCurrentStrite(), nullptr) << "every language has its flag";
}

TEST_F(I18nTest, EveryShippedTableTranslatesEveryKeyWithGlyphsTheFontsHave) {
    I18nManager* i18n = Start("en_US.UTF-8");
    ASSERT_NE(i18n, nullptr);
    const auto& tables = i18n->i18NResourcesManager->i18ns;
    const auto& english = tables.at("EN");
    for (const auto& [lang, table] : tables) {
        // English is the reference for the key set. Keys that only another table has are not
        // reported here.
        for (const auto& [key, unused] : english) EXPECT_TRUE(table.count(key)) << lang << " lacks \"" << key << "\"";
        for (const auto& [key, text] : table) {
            EXPECT_FALSE(text.empty()) << lang << " " << key;
            // Words a language spells as English does; everything else must be translated.
            const bool sameWord = lang == "NL" && key == "PRIVACY";
            if (lang != "EN" && !sameWord) {
                // A key English lacks is compared with an empty string, which cannot match because
                // empty texts already fail above.
                EXPECT_NE(text, english.count(key) ? english.at(key) : "")
                    << lang << " leaves \"" << key << "\" in English";
            }
            std::string error;
            auto missing = FontCache::MissingGlyphs("", text, error);
            EXPECT_TRUE(error.empty()) << error;
            EXPECT_TRUE(missing.empty()) << lang << " \"" << text << "\": " << missing.size() << " glyphs missing";
            EXPECT_NE(Resources::Load<Sprite>("Sprites/I18n/" + lang), nullptr) << lang << " has no flag";
        }
    }
}

TEST(I18nTables, TheBaseTableFillsOnlyTheKeysALanguageLacks) {
    TempResources folder;
    // PLAY stands in both files and keeps this one's text, SHOP comes from the base file, and NEXT
    // stays empty because a present key counts even without text.
    folder.Write("I18n/FR.txt", R"({"PLAY": "JOUER", "NEXT": ""})");
    folder.Write("I18nBase/FR.txt", R"({"PLAY": "LANCER", "SHOP": "BOUTIQUE"})");
    // This is valid JSON but an array, so DE must end with no table and a logged error.
    folder.Write("I18n/DE.txt", R"(["not", "a", "table"])");
    LogCapture log;
    Scene scene;
    auto* tables = scene.CreateObject("I18n")->AddComponent<I18nResourcesManager>();
    ASSERT_NE(tables->GetStrings("FR"), nullptr);
    EXPECT_EQ(tables->GetString("PLAY", "FR"), "JOUER");
    EXPECT_EQ(tables->GetString("SHOP", "FR"), "BOUTIQUE");
    EXPECT_EQ(tables->GetString("NEXT", "FR"), "");
    EXPECT_EQ(tables->GetStrings("DE"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "I18n/DE: expected a JSON object"));
    tables->storedLanguage = "FR";
    // The result is the same empty string as for NEXT; only the log entry tells a missing key from
    // an empty text.
    EXPECT_EQ(tables->GetString("MISSING", "FR"), "");
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "[ZVManager.i18nManager] Couldn't find the FR translation for \"MISSING\""));
}

}  // namespace
