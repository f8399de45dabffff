#pragma once
// The player's persistent key-value store: 32-bit ints, floats and strings per key, in a SQLite
// file. Writes land in memory at once (every reader sees them) and reach the file when a flush is
// requested: the changed values are handed to a writer thread the store owns, which commits and
// syncs them in one transaction while the frame goes on. The game sees a single-threaded store.
// A file that is damaged, is not a store or cannot be read is renamed aside and reported, never
// wiped; a file from a newer build is left untouched and the store runs in memory.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Main thread only (the writer thread is the store's own business).
class SaveStore {
public:
    using Value = std::variant<int32_t, float, std::string>;
    // Names one requested flush: every change made before the request is in it or in an earlier one.
    using Ticket = uint64_t;

    // Version of the file's layout, kept in PRAGMA user_version; grows only by appending.
    static constexpr int kSchemaVersion = 1;
    static constexpr const char* kFileName = "save.sqlite";

    // A store that lives in memory only (tests, or the fallback when no file can be used).
    SaveStore();
    // Opens or creates the store at `file`. Never throws: a damaged file is moved aside and a fresh
    // store is made in its place; a file that cannot be used at all leaves a memory-only store.
    // Either way the log says why.
    explicit SaveStore(std::filesystem::path file);
    ~SaveStore();  // flushes
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // The store file in the data folder (DataDirectory), creating the folder when missing.
    static std::unique_ptr<SaveStore> OpenDefault();

    // The store the game reads and writes, set by the app. Without one, a memory-only store made on
    // first use answers, so code run outside the app still has somewhere to keep its values.
    static SaveStore& Current();
    // Returns the previous store; null restores the memory-only fallback.
    static SaveStore* SetCurrent(SaveStore* store);

    // Grows whenever a value of any store changes (set to another value, deleted, all deleted)
    // or another store becomes the current one: what is read from the store each frame can be
    // kept while it stays the same.
    static uint64_t valuesVersion();

    bool Has(std::string_view key) const;
    // A key that is missing, or holds a value of another type, reads as `defaultValue`.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void Delete(std::string_view key);
    void DeleteAll();

    // Hands every change since the last request to the writer and returns at once. The frame path
    // (the periodic flush) and the moments that must reach the disk quickly (a level won, coins
    // saved, an unlock, a purchase, an equip) call this; Stored/Settled tell when it is done.
    Ticket RequestFlush();
    // RequestFlush for values the player is being shown (a level won, an unlock...). A run paced
    // by the program rather than by a display (headless) calls WaitForShown between two frames,
    // so what it shows next is on the disk whatever the disk's speed, and the run repeats exactly.
    Ticket RequestFlushOfShown();
    void WaitForShown();
    // Set by a run that calls WaitForShown between its frames (headless): nothing it shows can be
    // seen before the next wait, so the game need not hold its screens back for the disk.
    void SetPacedBetweenFrames(bool paced) { _pacedBetweenFrames = paced; }
    bool pacedBetweenFrames() const { return _pacedBetweenFrames; }
    // The writer is done with `ticket` and every earlier one: stored, or failed (CanSave false).
    // A memory-only store settles every ticket at once.
    bool Settled(Ticket ticket) const;
    // `ticket` and every earlier one are on the disk.
    bool Stored(Ticket ticket) const;
    // Blocks until `ticket` settles; whether it was stored (true for a memory-only store).
    bool Wait(Ticket ticket);
    // RequestFlush, then Wait: the changes are on the disk when it returns true. False (and
    // logged once, with the changes kept for the next try) when the file refuses them.
    bool Flush();
    void OnPause(bool paused);  // flushes when the application goes to the background
    void OnQuit();  // flushes

    // Whether values reach a file (false for a memory-only store).
    bool persistent() const { return _writer.joinable(); }
    // Whether progress is being saved: a file is in use, it is writable and the last write
    // reached it. False for a memory-only store. Reads the writer's latest outcome.
    bool CanSave() const;
    // Why progress cannot be saved (empty while it can).
    std::string SaveProblem() const;
    const std::filesystem::path& file() const { return _file; }
    // Changes not yet handed to the writer.
    bool dirty() const { return _clearAll || !_dirty.empty(); }
    size_t size() const { return _values.size(); }
    // Every key with its value, sorted by key (for the run journal and debugging).
    std::vector<std::pair<std::string, Value>> Entries() const;

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    // Damaged: the file's content is not a usable store (moved aside). Busy: another process
    // holds it. Newer: written by a later build. Unavailable: the folder or the system refuses.
    // ReadOnly: readable but refuses writes (values loaded, kept in memory).
    enum class OpenResult { Ok, ReadOnly, Damaged, Busy, Newer, Unavailable };
    OpenResult TryOpen(std::string& why);
    bool LoadAll(std::string& why);
    void Close();
    bool MoveAside(const std::string& why);
    bool Exec(const char* sql, std::string* why = nullptr);
    void Set(std::string_view key, Value value);
    void MarkDirty(std::string_view key);
    const Value* Find(std::string_view key) const;

    // Changes on their way to the file; a key mapped to nothing is deleted.
    struct Batch {
        bool clearAll = false;
        std::map<std::string, std::optional<Value>> changes;
        void Merge(Batch&& later);
        bool empty() const { return !clearAll && changes.empty(); }
    };
    void StartWriter();
    void StopWriter();
    void WriterLoop();
    bool Write(const Batch& batch, std::string& why);  // writer thread
    void ReportOutcome();  // main thread: logs a change of outcome once

    std::filesystem::path _file;
    sqlite3* _db = nullptr;  // the writer's once it runs
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    Map _values;
    std::unordered_set<std::string, KeyHash, std::equal_to<>> _dirty;  // keys to write or delete
    bool _clearAll = false;  // DeleteAll since the last request
    bool _readOnly = false;
    bool _pacedBetweenFrames = false;  // the file opened but refuses writes: values kept in memory
    std::string _openProblem;  // why no file is in use (memory-only store)

    // Shared with the writer, under _mutex.
    mutable std::mutex _mutex;
    std::condition_variable _wake;  // the writer: work or stop
    std::condition_variable _settled;  // waiters: a ticket settled
    Batch _next;  // handed over, not yet taken by the writer
    Ticket _requested = 0;  // last ticket handed out
    Ticket _settledTicket = 0;  // last ticket the writer finished with
    Ticket _storedTicket = 0;  // last ticket on the disk
    Ticket _shownTicket = 0;  // last ticket holding values shown to the player
    bool _nudge = false;  // retry a failed write without new changes
    bool _stop = false;
    std::string _writeFailure;  // the last write's error; empty after a success

    // Writer thread only.
    Batch _retry;  // changes a failed write left behind, written first next time

    // Main thread only: what has been logged about the writer's outcome.
    bool _failureReported = false;
    std::thread _writer;
};

}  // namespace engine
