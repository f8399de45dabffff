/*
 * Checks what the data managers read and write in the save store, down to the exact keys. A
 * manager turns a short key into a stored one by adding its prefix and version, then reads or
 * writes the current store, which several managers can share. Tests therefore go both ways: they
 * call the manager and look at the raw record, or plant a raw record and ask the manager. Most use
 * a fresh store for each test, while the last one writes a real file and follows a save ticket
 * until the data can be read back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>

#include "engine/common/log.h"
#include "engine/save_store_fixture.h"
#include "engine/scene/scene.h"
#include "flow/data_manager.h"
#include "progression/skin_line_so.h"
#include "progression/skin_so.h"
#include "services/zv_data_manager.h"

using namespace engine;
using game::ADataManager;
using game::DataManager;
using game::SkinLineSO;
using game::SkinSO;

namespace {

std::shared_ptr<SkinSO> MakeSkin(const std::string& name, bool byDefault = false) {
    auto skin = std::make_shared<SkinSO>();
    skin->name = name;
    skin->unlockedByDefault = byDefault;
    return skin;
}

// A scene with one DataManager over an empty store, and a line of two skins: Red, owned by
// default, and Blue, which has to be unlocked.
class DataManagerTest : public ::testing::Test {
protected:
    DataManagerTest() {
        // The line's name and the skins' names become part of the stored keys, so the key strings
        // expected below depend on them.
        line->name = "CarLine";
        line->skins = {MakeSkin("Red", true), MakeSkin("Blue")};
        data = scene.CreateObject("DataManager")->AddComponent<DataManager>();
    }
    SaveStore& store() { return saves.store; }

    // Declared before the scene and so destroyed after it: components can still reach the store
    // while the scene is torn down.
    FreshSaveStore saves;
    Scene scene;
    std::shared_ptr<SkinLineSO> line = std::make_shared<SkinLineSO>();
    DataManager* data = nullptr;
};

TEST_F(DataManagerTest, CreationPublishesTheSharedReference) { EXPECT_EQ(game::ZVBehaviour::DATAMANAGER.get(), data); }

TEST_F(DataManagerTest, FreshInstallationReadsTheDefaults) {
    EXPECT_EQ(data->GetLevel(), 1);
    EXPECT_EQ(data->GetPseudo(), "Player");
    EXPECT_EQ(data->GetSkin(*line), "Red");
    EXPECT_EQ(store().size(), 0u);  // reading writes nothing
}

// These strings are the save format. If a key changed, values in existing saves would no longer be
// found. The chosen skin is stored under the line's name, the unlock flag under the line's and the
// skin's names together.
TEST_F(DataManagerTest, RecordsGoUnderTheirExactStoredKeys) {
    EXPECT_EQ(data->NextLevel(), 2);
    EXPECT_EQ(store().GetInt("LEVEL1", -1), 2);
    data->SetPseudo("Zed");
    EXPECT_EQ(store().GetString("PSEUDO1"), "Zed");
    data->SetSkin(*line, *line->skins[1]);
    EXPECT_EQ(store().GetString("NAMESKINCarLine1"), "Blue");
    EXPECT_EQ(data->GetSkin(*line), "Blue");
    data->UnlockSkin(*line, *line->skins[1]);
    EXPECT_EQ(store().GetInt("NAMESKINCarLineBlue1", -1), 1);
    // The four are LEVEL1, PSEUDO1, NAMESKINCarLine1 and NAMESKINCarLineBlue1.
    EXPECT_EQ(store().size(), 4u);  // nothing else was written
}

TEST_F(DataManagerTest, LevelStepsForwardAndBackNeverBelowOne) {
    // Stepping back from level 1 stays there, yet still writes the record.
    EXPECT_EQ(data->PrevLevel(), 1);
    EXPECT_EQ(store().GetInt("LEVEL1", -1), 1);
    store().SetInt("LEVEL1", 7);
    EXPECT_EQ(data->NextLevel(), 8);
    EXPECT_EQ(data->PrevLevel(), 7);
    EXPECT_EQ(data->GetLevel(), 7);
}

// Asking about a skin is not always a pure read: for the default skin it stores the flag 1, for a
// locked skin it stores nothing.
TEST_F(DataManagerTest, DefaultSkinIsOwnedAndWritesItsFlagOthersWaitForUnlock) {
    EXPECT_TRUE(data->IsUnlockedSkin(*line, *line->skins[0]));
    EXPECT_EQ(store().GetInt("NAMESKINCarLineRed1", -1), 1);
    EXPECT_FALSE(data->IsUnlockedSkin(*line, *line->skins[1]));
    EXPECT_FALSE(store().Has("NAMESKINCarLineBlue1"));
    data->UnlockSkin(*line, *line->skins[1]);
    EXPECT_TRUE(data->IsUnlockedSkin(*line, *line->skins[1]));
}

// The default value counts only when no record exists. Once there is one, 1 means true and every
// other number tried here means false, even against a default of true.
TEST_F(DataManagerTest, BooleansAreTrueOnlyForAStoredOne) {
    struct Case {
        const char* what;
        std::optional<int> stored;
        bool defaultValue;
        bool expected;
    };
    const Case cases[] = {
        {"missing, default false", std::nullopt, false, false},
        {"missing, default true", std::nullopt, true, true},
        {"one", 1, false, true},
        {"zero against default true", 0, true, false},
        {"two", 2, true, false},
        {"minus one", -1, true, false},
    };
    for (const Case& c : cases) {
        // Removes the previous row's value, so that the rows without a stored value really start
        // with no record.
        store().Delete("FLAG1");
        if (c.stored) store().SetInt("FLAG1", *c.stored);
        EXPECT_EQ(data->GetBool("FLAG", c.defaultValue), c.expected) << c.what;
    }
    data->SetBool("FLAG", false);
    // False is written as 0 and not by deleting the record; the -1 fallback would show a missing
    // one.
    EXPECT_EQ(store().GetInt("FLAG1", -1), 0);
}

// Without the force argument the call removes nothing. With it the whole store is emptied,
// including records written directly and not through this manager.
TEST_F(DataManagerTest, DeleteAllNeedsToBeForcedAndThenTakesRawKeysToo) {
    data->NextLevel();
    store().SetInt("COINS", 40);
    store().SetInt("UnlockedObjDrone", 1);
    store().SetInt("ZVOTHER3", 5);
    data->DeleteAll();
    EXPECT_EQ(store().size(), 4u);
    data->DeleteAll(true);
    EXPECT_EQ(store().size(), 0u);
    EXPECT_EQ(data->GetLevel(), 1);
}

TEST_F(DataManagerTest, PauseAndQuitRaiseOnSaveResumeDoesNot) {
    int saves = 0;
    // Inside this test the counter hides the fixture's member of the same name.
    data->onSave.AddListener([&] { ++saves; });
    scene.Pause(true);
    EXPECT_EQ(saves, 1);
    scene.Pause(false);
    EXPECT_EQ(saves, 1);
    scene.Quit();
    EXPECT_EQ(saves, 2);
}

TEST_F(DataManagerTest, QuitSkipsTheNotQuittingDestructionStep) {
    // Records whether the destruction hook meant for a running game was called.
    struct Watched : DataManager {
        bool* notQuitting = nullptr;
        void OnDestroyNotQuitting() override { *notQuitting = true; }
    };
    bool notQuitting = false;
    auto* watched = scene.CreateObject("Watched")->AddComponent<Watched>();
    watched->notQuitting = &notQuitting;
    scene.Quit();
    EXPECT_FALSE(notQuitting);
}

// A store with another prefix and version, as the services kit uses.
struct PrefixedStore : ADataManager {
    // With prefix "KB_" and version 3, the key "RATE" is stored as "KB_RATE3".
    PrefixedStore() : ADataManager("KB_", 3) {}
};

TEST_F(DataManagerTest, StoredKeyIsPrefixKeyAndVersion) {
    auto* kit = scene.CreateObject("Kit")->AddComponent<PrefixedStore>();
    EXPECT_EQ(kit->GetKey("LAUNCH"), "KB_LAUNCH3");
    EXPECT_EQ(data->GetKey("LEVEL"), "LEVEL1");
    kit->SetFloat("RATE", 0.25f);
    EXPECT_FLOAT_EQ(store().GetFloat("KB_RATE3"), 0.25f);
    EXPECT_TRUE(kit->HasKey("RATE"));
    // Both managers use the same store, but this one looks for "RATE1" and so does not see the
    // other's "KB_RATE3".
    EXPECT_FALSE(data->HasKey("RATE"));
    kit->DeleteKey("RATE");
    EXPECT_FALSE(store().Has("KB_RATE3"));
}

TEST_F(DataManagerTest, ObjectsRoundTripThroughJsonText) {
    using Revenue = std::map<std::string, double>;
    EXPECT_TRUE(data->GetObject<Revenue>("REVENUE").empty());  // missing reads as "{}"
    data->SetObject("REVENUE", Revenue{{"interAppLovinFR", 0.5}, {"rewardedUnityUS", 1.25}});
    // The stored text is parsed before it is compared, so spacing and key order do not matter.
    auto text = nlohmann::json::parse(store().GetString("REVENUE1"));
    EXPECT_EQ(text, nlohmann::json({{"interAppLovinFR", 0.5}, {"rewardedUnityUS", 1.25}}));
    Revenue back = data->GetObject<Revenue>("REVENUE");
    EXPECT_EQ(back.size(), 2u);
    EXPECT_DOUBLE_EQ(back["rewardedUnityUS"], 1.25);
}

// Text that cannot be read as the asked type gives an empty object and one error naming the stored
// key. The record is left as it was, so reading never destroys a damaged save.
TEST_F(DataManagerTest, BadObjectTextIsReportedAndKept) {
    LogCapture log;
    store().SetString("REVENUE1", "{not json");
    // The extra parentheses keep the comma in the template arguments from splitting the macro's
    // argument.
    EXPECT_TRUE((data->GetObject<std::map<std::string, double>>("REVENUE").empty()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "REVENUE1"));
    EXPECT_EQ(store().GetString("REVENUE1"), "{not json");
    // Valid JSON of the wrong shape is refused the same way.
    store().SetString("REVENUE1", "[1, 2]");
    EXPECT_TRUE((data->GetObject<std::map<std::string, double>>("REVENUE").empty()));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

// Stored values the game cannot use (a damaged or edited save) are held to what it can: the level
// never below 1, counters saturating instead of wrapping.
TEST_F(DataManagerTest, StoredLevelsAndCountersAreHeldToUsableValues) {
    constexpr int kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        // The level read from the stored value, then the results of NextLevel and PrevLevel, each
        // starting from that stored value.
        int stored, level, next, prev;
    };
    // A stored -5 reads as level 1, so next gives 2 and prev stays at 1. At the largest int, next
    // stays where it is and prev gives one less.
    for (const Case& c : {Case{kMin, 1, 2, 1}, Case{-5, 1, 2, 1}, Case{0, 1, 2, 1}, Case{kMax, kMax, kMax, kMax - 1}}) {
        SCOPED_TRACE(c.stored);
        store().SetInt("LEVEL1", c.stored);
        EXPECT_EQ(data->GetLevel(), c.level);
        EXPECT_EQ(data->NextLevel(), c.next);
        EXPECT_EQ(store().GetInt("LEVEL1"), c.next);
        // NextLevel has just overwritten the record, so the stored value is put back before
        // PrevLevel is tried.
        store().SetInt("LEVEL1", c.stored);
        EXPECT_EQ(data->PrevLevel(), c.prev);
    }
    auto* kit = scene.CreateObject("Kit")->AddComponent<zorvan::kitbag::ZVDataManager>();
    for (const char* key : {"LEVEL_PLAYED1", "LEVEL_WON1", "INTERSTITIALS_NB1", "REWARDEDS_NB1",
                            "ZV_PLAYER_LAUNCH_COUNT1", "ZV_PLAYER_GAME_COUNT1"})
        store().SetInt(key, kMax);
    // Passing true counts the level as won as well as played, so this one call covers two of the
    // six counters.
    kit->IncrementLevelPlayed(true);
    kit->IncrementInterstitialsNb();
    kit->IncrementRewardedsNb();
    kit->IncrementPlayerLaunchCount();
    kit->IncrementPlayerGameCount();
    for (const char* key : {"LEVEL_PLAYED1", "LEVEL_WON1", "INTERSTITIALS_NB1", "REWARDEDS_NB1",
                            "ZV_PLAYER_LAUNCH_COUNT1", "ZV_PLAYER_GAME_COUNT1"})
        EXPECT_EQ(store().GetInt(key), kMax) << key;
    // Subtracting the smallest int from a time of 0 or later gives at least 2147483648, one more
    // than an int can hold, so the difference is expected to stop at the largest int.
    store().SetInt("TIMESTAMP1", kMin);
    EXPECT_EQ(kit->GetDiffTimestamp(), kMax);
}

TEST(DataManagerFileTest, ForceSaveReachesTheFile) {
    // The process id in the name keeps test processes running at the same time off each other's
    // file.
    auto file = std::filesystem::temp_directory_path() / ("slopeshift-data-" + std::to_string(::getpid()) + ".sqlite");
    std::filesystem::remove(file);
    {
        // The block closes both stores before the files are removed.
        SaveStore onDisk(file);
        // The previous store is kept and put back at the end of the block, because this one is a
        // local that is about to be destroyed.
        SaveStore* previous = SaveStore::SetCurrent(&onDisk);
        Scene scene;
        auto* data = scene.CreateObject("DataManager")->AddComponent<DataManager>();
        data->NextLevel();
        SaveStore::Ticket ticket = data->ForceSave();
        // Not dirty means only that the changes have left for the writer. Wait is what blocks
        // until the ticket's data is stored.
        EXPECT_FALSE(onDisk.dirty());  // handed to the writer at once
        onDisk.Wait(ticket);
        EXPECT_TRUE(DataManager::IsSaved(ticket));
        EXPECT_TRUE(onDisk.Stored(ticket));
        // A second store opened on the same path shows that the level is in the file and not just
        // in the first store's memory.
        SaveStore reader(file);
        EXPECT_EQ(reader.GetInt("LEVEL1", -1), 2);
        SaveStore::SetCurrent(previous);
    }
    // SQLite can leave a write-ahead log and a shared-memory file beside the database, so these
    // are removed too.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
}

}  // namespace
