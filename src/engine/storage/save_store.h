#pragma once
// The player's persistent key-value store: 32-bit ints, floats and strings per key, in a SQLite
// file. Writes land in memory at once (every reader sees them) and reach the file at Flush, on
// pause, on quit and from the periodic flush of SaveStoreFlusher, one transaction per flush.
// A file that is damaged or is not a store is renamed aside and reported, never wiped.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Main thread only.
class SaveStore {
public:
    using Value = std::variant<int32_t, float, std::string>;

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

    // Writes every change since the last flush in one transaction. False (and logged, with the
    // changes kept for the next try) when the file refuses it.
    bool Flush();
    void OnPause(bool paused);  // flushes when the application goes to the background
    void OnQuit();              // flushes

    // Whether values reach a file (false for a memory-only store).
    bool persistent() const { return _db != nullptr; }
    const std::filesystem::path& file() const { return _file; }
    // Changes waiting for the next flush.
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

    enum class OpenResult { Ok, Damaged, Unusable };
    OpenResult TryOpen(std::string& why);
    bool LoadAll(std::string& why);
    void Close();
    bool MoveAside(const std::string& why);
    bool Exec(const char* sql, std::string* why = nullptr);
    void Set(std::string_view key, Value value);
    void MarkDirty(std::string_view key);
    const Value* Find(std::string_view key) const;

    std::filesystem::path _file;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    Map _values;
    std::unordered_set<std::string, KeyHash, std::equal_to<>> _dirty;  // keys to write or delete
    bool _clearAll = false;  // DeleteAll since the last flush
    bool _flushFailing = false;  // reported once until a flush succeeds again
};

}  // namespace engine
