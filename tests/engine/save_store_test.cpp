/*
 * Checks the save store against real SQLite files in a temporary folder: typed reads, what
 * survives a reopen, when writes reach the disk, and what happens to files that cannot be used. A
 * test typically writes through one store, flushes or closes it, and opens another on the same
 * path, since a fresh store shows what the file holds rather than what the first kept in memory.
 * The later tests cover the folder the store lives in and the scene system that flushes it. Those
 * change process-wide state (environment, folder override, current store) and must put it back for
 * the tests that follow.
 */
#include "engine/storage/save_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/save_store_flusher.h"
#include "scoped_env.h"
#include "temp_folder.h"

using namespace engine;

namespace {

// Members are public because the damage lambdas reach them through a SaveStoreTest&, which
// protected access would refuse from a derived test class. The folder is declared before the file
// because the file's initializer uses it.
class SaveStoreTest : public ::testing::Test {
public:
    TempFolder folder;
    std::filesystem::path file = folder / "save.sqlite";
    LogCapture log;

    // Files in the folder whose name starts with the store's name and marks a moved-aside copy.
    std::vector<std::filesystem::path> AsideFiles() const {
        std::vector<std::filesystem::path> found;
        // rfind with position 0 can match only at the start, so it works as a prefix test. Names
        // ending in .sqlite-wal are skipped so that a journal is not counted as a second copy.
        for (auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.path().filename().string().rfind("save.sqlite.damaged-", 0) == 0 &&
                entry.path().extension() != ".sqlite-wal")
                found.push_back(entry.path());
        return found;
    }

    // Writes the 4-byte big-endian user version at offset 60 of the file header.
    void PatchLayoutVersion(uint32_t version) {
        // Patches the bytes directly, so the store must be closed first. The size check keeps
        // bytes 60 to 63 in range. Version 0x0102, for example, becomes 00 00 01 02: i = 2 shifts
        // by 8 and i = 3 by 0.
        std::string bytes = TempFolder::Read(file);
        ASSERT_GT(bytes.size(), 64u);
        for (int i = 0; i < 4; ++i) bytes[60 + i] = static_cast<char>((version >> (8 * (3 - i))) & 0xff);
        TempFolder::Write(file, bytes);
    }
};

TEST_F(SaveStoreTest, ReadingAKeyOfAnotherTypeOrAMissingKeyGivesTheDefault) {
    SaveStore store(file);
    store.SetInt("i", 5);
    store.SetFloat("f", 2.5f);
    store.SetString("s", "text");
    EXPECT_EQ(store.GetInt("i", 9), 5);
    // Types are not converted into each other: the int 5 read as a float gives the default 7.5,
    // not 5.0.
    EXPECT_EQ(store.GetFloat("i", 7.5f), 7.5f);
    EXPECT_EQ(store.GetString("i", "d"), "d");
    EXPECT_EQ(store.GetInt("f", 3), 3);
    EXPECT_EQ(store.GetString("f", "d"), "d");
    EXPECT_EQ(store.GetInt("s", 4), 4);
    EXPECT_EQ(store.GetFloat("s", 1.5f), 1.5f);
    EXPECT_EQ(store.GetInt("missing", 11), 11);
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_TRUE(store.Has("f"));
    EXPECT_FALSE(store.Has("missing"));
    // A new write with another type replaces the value and its type.
    store.SetString("i", "now text");
    EXPECT_EQ(store.GetInt("i", -1), -1);
    EXPECT_EQ(store.GetString("i"), "now text");
}

TEST_F(SaveStoreTest, ValuesSurviveAReopenExactly) {
    // Quotes and SQL inside a key and a value would break or change a statement built by pasting
    // text together.
    const std::string tricky = "it's \"quoted\"'); DROP TABLE entries; --";
    // The length is given because a string built from the literal alone would stop at the NUL and
    // be just "a". The Has("a") check below shows that the key was not cut there either.
    const std::string withNul("a\0b", 3);
    {
        SaveStore store(file);
        ASSERT_TRUE(store.persistent());
        store.SetInt("LEVEL1", 42);
        store.SetInt("min", std::numeric_limits<int32_t>::min());
        store.SetInt("max", std::numeric_limits<int32_t>::max());
        store.SetFloat("third", 1.0f / 3.0f);
        store.SetFloat("whole", 3.0f);  // stays a float, not an int
        store.SetFloat("inf", -std::numeric_limits<float>::infinity());
        // SQLite turns a NaN bound as a REAL into NULL, so this value is lost unless the store
        // encodes it some other way.
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetString("PSEUDO1", "Zoé 🚗");
        store.SetString(tricky, tricky);
        store.SetString(withNul, withNul);
        store.SetString("", "empty key");
        store.SetString("empty", "");
        EXPECT_TRUE(store.Flush());
        store.SetInt("after flush", 1);  // reaches the file when the store closes
    }
    SaveStore store(file);
    EXPECT_EQ(store.size(), 13u);
    EXPECT_EQ(store.GetInt("LEVEL1"), 42);
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store.GetFloat("third"), 1.0f / 3.0f);
    EXPECT_EQ(store.GetFloat("whole"), 3.0f);
    EXPECT_EQ(store.GetInt("whole", -1), -1);
    EXPECT_EQ(store.GetFloat("inf"), -std::numeric_limits<float>::infinity());
    // NaN is unequal to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
    EXPECT_EQ(store.GetString("PSEUDO1"), "Zoé 🚗");
    EXPECT_EQ(store.GetString(tricky), tricky);
    EXPECT_EQ(store.GetString(withNul), withNul);
    EXPECT_FALSE(store.Has("a"));
    EXPECT_EQ(store.GetString(""), "empty key");
    EXPECT_TRUE(store.Has("empty"));
    EXPECT_EQ(store.GetInt("after flush"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    auto entries = store.Entries();
    ASSERT_EQ(entries.size(), 13u);
    // Entries come sorted by key: the empty key first, then "LEVEL1", as 'L' sorts before 'P' and
    // before the lowercase keys.
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.first < b.first; }));
    EXPECT_EQ(entries[0].first, "");
    EXPECT_EQ(entries[1].first, "LEVEL1");
    EXPECT_EQ(std::get<int32_t>(entries[1].second), 42);
}

TEST_F(SaveStoreTest, AFloatOfTheSameValueButOtherBitsIsStillWritten) {
    {
        SaveStore store(file);
        store.SetFloat("zero", -0.0f);
        store.SetFloat("zero", 0.0f);  // equal as numbers, not the same value to keep
        EXPECT_TRUE(store.Flush());
    }
    SaveStore store(file);
    float back = store.GetFloat("zero", 1.0f);
    // This passes for either zero; the sign bit below tells whether the second write replaced the
    // first.
    EXPECT_EQ(back, 0.0f);
    EXPECT_FALSE(std::signbit(back));
}

TEST_F(SaveStoreTest, DeleteAndDeleteAllReachTheFile) {
    {
        SaveStore store(file);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetInt("c", 3);
        // Puts all three keys in the file first, so the delete has a stored row to remove and not
        // just a pending write to cancel.
        store.Flush();
        store.Delete("a");
        EXPECT_FALSE(store.Has("a"));
        store.Flush();
    }
    {
        SaveStore store(file);
        EXPECT_FALSE(store.Has("a"));
        EXPECT_EQ(store.GetInt("b"), 2);
        // At this point b and c are in the file. The wipe has to be applied before the writes that
        // follow it, or "fresh" would be lost as well.
        store.DeleteAll();
        EXPECT_EQ(store.size(), 0u);
        store.SetInt("fresh", 7);  // written after the wipe in the same flush: kept
        store.SetInt("gone", 8);
        store.Delete("gone");  // never reached the file
        store.Flush();
    }
    SaveStore store(file);
    EXPECT_EQ(store.size(), 1u);
    EXPECT_EQ(store.GetInt("fresh"), 7);
}

TEST_F(SaveStoreTest, WritesReachTheFileOnlyAtFlush) {
    SaveStore writer(file);
    writer.SetInt("k", 1);
    writer.Flush();
    writer.SetInt("k", 2);
    writer.SetInt("other", 3);
    EXPECT_TRUE(writer.dirty());
    // A temporary second store reads the file while the writer is still open, so it sees the last
    // flushed value, 1, and not the pending 2.
    EXPECT_EQ(SaveStore(file).GetInt("k"), 1);
    EXPECT_FALSE(SaveStore(file).Has("other"));
    writer.OnPause(false);  // resuming does not flush
    EXPECT_TRUE(writer.dirty());
    writer.OnPause(true);
    EXPECT_FALSE(writer.dirty());
    EXPECT_EQ(SaveStore(file).GetInt("k"), 2);
    writer.SetInt("k", 4);
    writer.OnQuit();
    EXPECT_EQ(SaveStore(file).GetInt("k"), 4);
}

// Damaged or foreign files: each is moved aside with its bytes intact, the log names both files,
// and a working, empty store takes its place.
TEST_F(SaveStoreTest, DamagedFilesAreMovedAsideAndReported) {
    // One way to spoil the file: damage leaves it closed and unusable at the fixture's path, and
    // name labels any failure in the trace.
    struct Case {
        const char* name;
        std::function<void(SaveStoreTest&)> damage;
    };
    const std::vector<Case> cases = {
        {"text file", [](SaveStoreTest& t) { TempFolder::Write(t.file, "LEVEL1=42\nthis is not a store\n"); }},
        {"truncated header",
         [](SaveStoreTest& t) { TempFolder::Write(t.file, std::string("SQLite format 3\0\x10", 18)); }},
        {"scribbled pages",
         [](SaveStoreTest& t) {
             {
                 // The inner scope closes the store before its bytes are read. 3000 entries make
                 // the file larger than the 5 * 4096 = 20480 bytes the scribbling needs.
                 SaveStore store(t.file);
                 for (int i = 0; i < 3000; ++i) store.SetString("key" + std::to_string(i), std::string(40, 'x'));
             }
             std::string bytes = TempFolder::Read(t.file);
             ASSERT_GT(bytes.size(), 5u * 4096);
             // Overwrites every seventh byte from 8192 up to 20480. The first 8192 bytes, header
             // included, stay intact, so looking at the header alone would not reveal the damage.
             // The value varies with the position: 0xA5 at 8192, 0xA2 at 8199.
             for (size_t i = 2 * 4096; i < 5 * 4096; i += 7) bytes[i] = static_cast<char>(0xA5 ^ i);
             TempFolder::Write(t.file, bytes);
         }},
        {"unknown layout",
         [](SaveStoreTest& t) {
             { SaveStore(t.file).SetInt("k", 1); }
             t.PatchLayoutVersion(0);  // tables but no version: not ours
         }},
        {"schema format byte",
         [](SaveStoreTest& t) {
             { SaveStore(t.file).SetInt("k", 1); }
             std::string bytes = TempFolder::Read(t.file);
             bytes[47] = 99;  // low byte of the header's schema format number: 1 to 4 are valid
             TempFolder::Write(t.file, bytes);
         }},
        {"foreign schema",
         [](SaveStoreTest& t) {
             { SaveStore(t.file).SetInt("k", 1); }
             sqlite3* db = nullptr;
             // Uses SQLite directly to get a sound database that keeps its layout version, since
             // replacing a table leaves the user version alone, but has the wrong columns.
             ASSERT_EQ(sqlite3_open(t.file.c_str(), &db), SQLITE_OK);
             EXPECT_EQ(
                 sqlite3_exec(db, "DROP TABLE entries; CREATE TABLE entries (other TEXT)", nullptr, nullptr, nullptr),
                 SQLITE_OK);
             sqlite3_close(db);
             // Must come after the close, which folds the journal into the main file when the last
             // connection goes. The file then holds the whole case by itself.
             std::filesystem::remove(t.file.string() + "-wal");
             std::filesystem::remove(t.file.string() + "-shm");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies moved aside by the previous case would upset the count of one below, so each case
        // starts with an empty folder and log.
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        log.Clear();
        c.damage(*this);
        // Read after the damage and before the store opens the file, as the reference for the copy
        // moved aside.
        const std::string original = TempFolder::Read(file);
        {
            SaveStore store(file);
            EXPECT_TRUE(store.persistent());
            EXPECT_EQ(store.size(), 0u);
            store.SetInt("after", 5);
        }
        auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(TempFolder::Read(aside[0]), original);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
        EXPECT_TRUE(log.Contains(LogLevel::Error, aside[0].string()));
        // Reopening shows that the replacement is a real file that keeps its values, not a store
        // in memory.
        EXPECT_EQ(SaveStore(file).GetInt("after"), 5);
    }
}

TEST_F(SaveStoreTest, AGarbageJournalBesideAGoodFileIsIgnored) {
    { SaveStore(file).SetInt("k", 9); }
    // Longer than a WAL header and one frame of a 4096-byte page (32 + 24 + 4096 = 4152), so it is
    // not passed over merely for being too short. SQLite checks the header before using any frame.
    TempFolder::Write(file.string() + "-wal", std::string(5000, '\x5a'));
    SaveStore store(file);
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.GetInt("k"), 9);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Both opens can fall within the same moment, so a name based on a coarse clock alone could let
// the second copy replace the first.
TEST_F(SaveStoreTest, EachDamagedCopyKeepsItsOwnName) {
    TempFolder::Write(file, "garbage one");
    { SaveStore store(file); }
    TempFolder::Write(file, "garbage two");
    { SaveStore store(file); }
    EXPECT_EQ(AsideFiles().size(), 2u);
}

TEST_F(SaveStoreTest, AStoreFromANewerBuildIsLeftUntouched) {
    {
        SaveStore store(file);
        store.SetInt("k", 1);
    }
    // The file is sound, just one version ahead. Unlike a damaged file it must stay where it is,
    // byte for byte, even after the store on it has been written to and closed.
    PatchLayoutVersion(SaveStore::kSchemaVersion + 1);
    const std::string original = TempFolder::Read(file);
    {
        SaveStore store(file);
        EXPECT_FALSE(store.persistent());
        store.SetInt("k", 2);
        EXPECT_EQ(store.GetInt("k"), 2);  // still usable in memory
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "newer"));
    EXPECT_EQ(TempFolder::Read(file), original);
    EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(SaveStoreTest, AnUnusablePathGivesAMemoryOnlyStore) {
    std::filesystem::create_directories(file);  // a folder where the file should be
    SaveStore store(file);
    EXPECT_FALSE(store.persistent());
    store.SetInt("k", 3);
    EXPECT_EQ(store.GetInt("k"), 3);
    // Flush reports success although the value goes to no file, so a caller cannot tell from its
    // result that nothing is being kept; persistent() tells that.
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "memory only"));
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(SaveStoreTest, CurrentFallsBackToAMemoryStore) {
    // Needs no store to be current on entry, which is why tests that set one must restore the
    // previous one.
    SaveStore& fallback = SaveStore::Current();
    EXPECT_FALSE(fallback.persistent());
    {
        SaveStore store(file);
        SaveStore* previous = SaveStore::SetCurrent(&store);
        EXPECT_EQ(&SaveStore::Current(), &store);
        SaveStore::Current().SetInt("k", 1);
        EXPECT_EQ(store.GetInt("k"), 1);
        SaveStore::SetCurrent(previous);
        // Made current again so that the store is still current when its destructor runs at the
        // end of the scope.
        SaveStore::SetCurrent(&store);
    }  // a destroyed current store stops being current
    EXPECT_EQ(&SaveStore::Current(), &fallback);
}

TEST(DataDirectoryTest, OverrideThenXdgThenHome) {
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
        EXPECT_EQ(DataDirectory::Path(), "/xdg/data/slopeshift");
        DataDirectory::SetOverride("/given/dir");
        EXPECT_EQ(DataDirectory::Path(), "/given/dir");
        // An empty path clears the override; left set, it would win over the environment in the
        // checks below.
        DataDirectory::SetOverride({});
    }
    {
        // A relative XDG_DATA_HOME does not count, so the path falls back to the one under HOME.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
        EXPECT_EQ(DataDirectory::Path(), "/home/player/.local/share/slopeshift");
    }
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(DataDirectory::Path(), "/home/player/.local/share/slopeshift");
}

TEST(DataDirectoryTest, EnsureCreatesOwnerOnlyFolders) {
    TempFolder folder;
    auto target = folder / "share/slopeshift";
    std::string error;
    ASSERT_TRUE(DataDirectory::Ensure(target, &error)) << error;
    // Both levels are checked because Ensure had to create the parent too. The mask drops the file
    // type bits from st_mode and leaves the permissions.
    for (auto p : {folder / "share", target}) {
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
    }
    EXPECT_TRUE(DataDirectory::Ensure(target));  // already there
    TempFolder::Write(folder / "file", "x");
    EXPECT_FALSE(DataDirectory::Ensure(folder / "file", &error));
    EXPECT_NE(error.find("not a folder"), std::string::npos);
}

TEST_F(SaveStoreTest, OpenDefaultUsesTheDataFolder) {
    // The data folder does not exist yet, so opening the default store has to create it.
    DataDirectory::SetOverride(folder / "data");
    {
        auto store = SaveStore::OpenDefault();
        EXPECT_TRUE(store->persistent());
        EXPECT_EQ(store->file(), folder / "data" / SaveStore::kFileName);
    }
    DataDirectory::SetOverride({});
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / SaveStore::kFileName));
}

// Writes from its hooks, to show what the flusher sees at pause and quit.
struct QuitWriter : Component {
    // A key for each hook shows which of the two ran before the last flush.
    void OnQuit() override { SaveStore::Current().SetInt("written at quit", 1); }
    void OnDestroy() override { SaveStore::Current().SetInt("written at destroy", 1); }
};
ENGINE_REGISTER_COMPONENT(QuitWriter, "TestQuitWriter", engine::priority::kDefault);

TEST_F(SaveStoreTest, FlusherSavesOnATimerOfRealTimeAndAtPauseAndQuit) {
    SaveStore store(file);
    SaveStore* previous = SaveStore::SetCurrent(&store);
    {
        // The scene lives in an inner scope so that it and its flusher are gone before the
        // previous store is restored.
        Scene scene;
        scene.AddSystem(std::make_unique<SaveStoreFlusher>(scene));
        scene.time.timeScale = 0;  // a paused game still saves
        store.SetInt("k", 1);
        // One frame of 0.6 s is too short for the timer and two, 1.2 s in all, are enough. With
        // timeScale at 0, scaled time would not advance at all.
        scene.Frame(0.6f);
        EXPECT_TRUE(store.dirty());
        scene.Frame(0.6f);
        EXPECT_FALSE(store.dirty());  // handed to the writer, which the frame does not wait for
        // The write happens outside the frame, so reading the file without waiting could still
        // find it missing.
        store.Wait(store.RequestFlush());  // nothing new: waits for the timer's flush
        EXPECT_EQ(SaveStore(file).GetInt("k"), 1);

        store.SetInt("k", 2);
        scene.Pause(true);
        // Read with no Wait in between: Pause must not return before the value is in the file.
        EXPECT_EQ(SaveStore(file).GetInt("k"), 2);

        scene.CreateObject("Writer")->AddComponent<QuitWriter>();
        scene.Quit();
        // Opened while the first store is still alive, so closing that store cannot be what saved
        // the values. Quit has to run both hooks and flush after them.
        SaveStore reader(file);
        EXPECT_TRUE(reader.Has("written at quit"));
        EXPECT_TRUE(reader.Has("written at destroy"));
    }
    SaveStore::SetCurrent(previous);
}

}  // namespace
