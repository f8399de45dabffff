// The save store's writer thread and the disk failing under it. A SQLite file layer placed under
// the store counts which thread writes and syncs, and can make writes fail as a full disk does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include "engine/common/log.h"
#include "engine/storage/save_store.h"
#include "temp_folder.h"

using namespace engine;

namespace {

// Forwards every call to the system's own file layer, counting writes and syncs by thread.
struct CountingFiles {
    // SQLite calls this layer through plain function pointers that carry no state of their own, so
    // everything lives in statics shared by all open files.
    static inline sqlite3_vfs* base = nullptr;
    static inline sqlite3_vfs vfs{};
    static inline sqlite3_io_methods methods{};
    // The thread that ran Install; writes and syncs from any other thread count as the writer's.
    static inline std::thread::id mainThread;
    // Atomic because the writer thread counts while the test thread reads and resets.
    static inline std::atomic<int> mainWrites{0}, mainSyncs{0}, writerWrites{0}, writerSyncs{0};
    static inline std::atomic<bool> diskFull{false};

    // SQLite allocates one block of szOsFile bytes per file. It holds this header and, right
    // behind it, the base layer's own file object, which `real` points to.
    struct File {
        sqlite3_file file;  // first: SQLite sees this
        sqlite3_file* real;
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    // Has to run before a store opens, because SQLite picks the file layer at opening. Copying the
    // base keeps its other calls, such as deleting files; only opening is replaced.
    static void Install() {
        // Looked up before registering: afterwards the default would be this layer itself, and
        // forwarded calls would come back here.
        base = sqlite3_vfs_find(nullptr);
        vfs = *base;
        vfs.zName = "counting";
        vfs.szOsFile = static_cast<int>(sizeof(File)) + base->szOsFile;
        vfs.pNext = nullptr;
        vfs.xOpen = Open;
        // The 1 makes this the default layer, so a store that names none goes through it.
        sqlite3_vfs_register(&vfs, 1);
        mainThread = std::this_thread::get_id();
        mainWrites = mainSyncs = writerWrites = writerSyncs = 0;
        diskFull = false;
    }
    // Making the base the default again lets the next Install find the real one. The tests' stores
    // are locals of their bodies, so they are closed before this runs.
    static void Remove() {
        sqlite3_vfs_unregister(&vfs);
        sqlite3_vfs_register(base, 1);
    }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        File* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        int rc = base->xOpen(base, name, file->real, flags, outFlags);
        // After a failed open SQLite calls xClose only where pMethods is set, so a null from the
        // base has to stay null.
        file->file.pMethods = file->real->pMethods ? &Methods(file->real->pMethods) : nullptr;
        return rc;
    }

    // Refills the one shared table at each open. The copy keeps the real iVersion, which tells
    // SQLite whether the xShm and xFetch members exist, and the wrappers reach the real methods
    // through each file rather than through this table.
    static const sqlite3_io_methods& Methods(const sqlite3_io_methods* real) {
        methods = *real;
        methods.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
        methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
            return Real(f)->pMethods->xRead(Real(f), b, n, o);
        };
        // Counted before the disk check, so refused writes count too. A refused one never reaches
        // the real file, which keeps its old bytes.
        methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
            (std::this_thread::get_id() == mainThread ? mainWrites : writerWrites)++;
            if (diskFull) return SQLITE_FULL;
            return Real(f)->pMethods->xWrite(Real(f), b, n, o);
        };
        methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) { return Real(f)->pMethods->xTruncate(Real(f), s); };
        methods.xSync = [](sqlite3_file* f, int flags) {
            (std::this_thread::get_id() == mainThread ? mainSyncs : writerSyncs)++;
            return Real(f)->pMethods->xSync(Real(f), flags);
        };
        methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); };
        methods.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
        methods.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
        methods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
            return Real(f)->pMethods->xCheckReservedLock(Real(f), r);
        };
        methods.xFileControl = [](sqlite3_file* f, int op, void* a) {
            return Real(f)->pMethods->xFileControl(Real(f), op, a);
        };
        methods.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
        methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
        };
        // The xShm calls serve the shared index of SQLite's write-ahead log. What is written
        // through such mapped memory passes uncounted.
        methods.xShmMap = [](sqlite3_file* f, int i, int s, int e, void volatile** p) {
            return Real(f)->pMethods->xShmMap(Real(f), i, s, e, p);
        };
        methods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
            return Real(f)->pMethods->xShmLock(Real(f), o, n, fl);
        };
        methods.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
        methods.xShmUnmap = [](sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); };
        methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
            return Real(f)->pMethods->xFetch(Real(f), o, n, p);
        };
        methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
            return Real(f)->pMethods->xUnfetch(Real(f), o, p);
        };
        return methods;
    }
};

class SaveStoreWriterTest : public ::testing::Test {
public:
    SaveStoreWriterTest() { CountingFiles::Install(); }
    ~SaveStoreWriterTest() override { CountingFiles::Remove(); }

    TempFolder folder;
    std::filesystem::path file = folder / "save.sqlite";
    LogCapture log;
};

TEST_F(SaveStoreWriterTest, TheMainThreadNeitherWritesNorSyncsDuringAFlush) {
    SaveStore store(file);
    ASSERT_TRUE(store.persistent());
    for (int round = 1; round <= 3; ++round) {
        for (int i = 0; i < 500; ++i) store.SetInt("key" + std::to_string(i), round * 1000 + i);
        // Reset after the 500 sets, so what opening the store did on this thread is not counted.
        CountingFiles::mainWrites = CountingFiles::mainSyncs = 0;
        const int writerSyncsBefore = CountingFiles::writerSyncs;
        SaveStore::Ticket ticket = store.RequestFlush();
        // The request alone clears dirty, before the writer is known to have finished.
        EXPECT_FALSE(store.dirty());
        store.SetInt("key0", -round);  // the game goes on writing while the writer works
        EXPECT_EQ(store.GetInt("key0"), -round);
        ASSERT_TRUE(store.Wait(ticket));
        EXPECT_TRUE(store.Stored(ticket));
        EXPECT_EQ(CountingFiles::mainWrites, 0) << "round " << round;
        EXPECT_EQ(CountingFiles::mainSyncs, 0) << "round " << round;
        EXPECT_GT(CountingFiles::writerSyncs, writerSyncsBefore) << "the commit is synced, by the writer";
    }
    // key0's last change came after round 3's request, so it needs a flush of its own. key499
    // holds 3 * 1000 + 499.
    ASSERT_TRUE(store.Flush());
    SaveStore reader(file);
    EXPECT_EQ(reader.GetInt("key0"), -3);
    EXPECT_EQ(reader.GetInt("key499"), 3499);
}

TEST_F(SaveStoreWriterTest, AFullDiskKeepsTheFileValidAndTheValuesInMemoryAndIsReportedOnce) {
    SaveStore store(file);
    store.SetInt("LEVEL1", 4);
    ASSERT_TRUE(store.Flush());
    EXPECT_TRUE(store.CanSave());

    CountingFiles::diskFull = true;
    store.SetInt("LEVEL1", 5);
    EXPECT_FALSE(store.Flush());
    // With the Flush above these make four failed tries, yet only one error may be logged.
    for (int i = 0; i < 3; ++i) store.Wait(store.RequestFlush());  // the timer's retries
    EXPECT_FALSE(store.CanSave());
    EXPECT_NE(store.SaveProblem().find("full"), std::string::npos) << store.SaveProblem();
    EXPECT_EQ(store.GetInt("LEVEL1"), 5);  // the game goes on with it
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    {
        // The flag holds for all files opened through this layer, so it is lifted for the reader.
        // The file still holds 4 while the first store's memory holds 5.
        CountingFiles::diskFull = false;  // another store opening reads the file as it is
        SaveStore reader(file);
        EXPECT_TRUE(reader.persistent());
        EXPECT_EQ(reader.GetInt("LEVEL1"), 4);
        CountingFiles::diskFull = true;
    }

    CountingFiles::diskFull = false;  // space again: the kept change is written
    // Nothing is set again before this: the 5 kept since the first failure has to be written.
    store.Wait(store.RequestFlush());
    EXPECT_TRUE(store.CanSave());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "saving works again"));
    EXPECT_EQ(SaveStore(file).GetInt("LEVEL1"), 5);
}

// Runs `body` in a child process (optionally as an unprivileged user, for permission checks that
// root would walk through); its failures fail the test.
void InChild(const std::function<void()>& body, bool dropRoot = false) {
    // fork copies only the calling thread, so a body has to open its own store, with its own
    // writer thread, rather than use one opened before.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group goes first, since a process that has given up root can no longer change it.
        // Exit code 3 tells this failure from a failed expectation.
        if (dropRoot && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        // The body's expectations are recorded in the child's copy of the test, so they travel
        // back as the exit code. _exit stops the child here, before its copy of the fixture could
        // remove the folder the parent still uses.
        body();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "child died by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SaveStoreWriterTest, AFileSizeLimitFailsTheWriteInsteadOfKillingTheGame) {
    { SaveStore(file).SetInt("LEVEL1", 2); }
    const auto size = std::filesystem::file_size(file);
    // Run in a child because the limit and the ignored signal would otherwise stay with the whole
    // test process.
    InChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);  // as the app does
        SaveStore store(file);
        ASSERT_TRUE(store.persistent());
        // A limit at the file's present size, set after opening, refuses any write past that
        // point. The 2000 strings of 100 characters make 200000 bytes and outgrow it, so the flush
        // fails.
        rlimit limit{static_cast<rlim_t>(size), static_cast<rlim_t>(size)};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        for (int i = 0; i < 2000; ++i) store.SetString("big" + std::to_string(i), std::string(100, 'x'));
        store.SetInt("LEVEL1", 3);
        EXPECT_FALSE(store.Flush());
        EXPECT_FALSE(store.CanSave());
        EXPECT_EQ(store.GetInt("LEVEL1"), 3);
    });
    SaveStore reader(file);
    EXPECT_TRUE(reader.persistent());
    EXPECT_EQ(reader.GetInt("LEVEL1"), 2);
    EXPECT_FALSE(reader.Has("big0"));
}

TEST_F(SaveStoreWriterTest, AReadOnlyFileKeepsItsValuesInMemoryAndIsLeftAsItIs) {
    { SaveStore(file).SetInt("LEVEL1", 7); }
    // Changing the owner needs root, or the assertion ends the test. The child runs as this owner,
    // so it can create files in the folder and only the file's mode holds it back.
    ASSERT_EQ(::chown(folder.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const std::string original = TempFolder::Read(file);
    InChild(
        [&] {
            LogCapture childLog;
            SaveStore store(file);
            EXPECT_FALSE(store.persistent());
            EXPECT_FALSE(store.CanSave());
            EXPECT_NE(store.SaveProblem().find("read-only"), std::string::npos);
            EXPECT_EQ(store.GetInt("LEVEL1"), 7);
            store.SetInt("LEVEL1", 8);
            EXPECT_EQ(store.GetInt("LEVEL1"), 8);
            EXPECT_EQ(childLog.Count(LogLevel::Error), 1);
        },
        true);
    EXPECT_EQ(TempFolder::Read(file), original);
}

}  // namespace

namespace {

TEST_F(SaveStoreWriterTest, AnUnreadableFileIsMovedAsideAndReplaced) {
    { SaveStore(file).SetInt("LEVEL1", 7); }
    ASSERT_EQ(::chown(folder.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    // Mode 0 denies even the owner, but renaming needs rights on the folder only, which the child
    // has.
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    const std::string original = TempFolder::Read(file);  // root reads it; the player cannot
    InChild(
        [&] {
            LogCapture childLog;
            SaveStore store(file);
            EXPECT_TRUE(store.persistent());
            EXPECT_TRUE(store.CanSave());
            EXPECT_EQ(store.size(), 0u);
            EXPECT_TRUE(childLog.Contains(LogLevel::Error, "cannot be read"));
            EXPECT_TRUE(childLog.Contains(LogLevel::Error, "moved it to"));
        },
        true);
    std::vector<std::filesystem::path> aside;
    for (auto& entry : std::filesystem::directory_iterator(folder.path())) {
        std::string name = entry.path().filename().string();
        // Companion files ending in -wal or -shm may lie beside the moved database; only the main
        // file is counted.
        if (name.rfind("save.sqlite.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(TempFolder::Read(aside[0]), original);  // kept whole, for the player to restore
}

}  // namespace
