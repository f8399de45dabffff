/*
 * Keeps typed values in memory and mirrors them to one SQLite file. Getters and setters work on
 * the map, and a change also marks its key dirty. RequestFlush copies the dirty values into a
 * batch for a writer thread and returns a ticket, with which callers poll or wait for the outcome.
 * The mutex guards the pending batch, the tickets and the failure text; the writer never touches
 * the map or the dirty set. When the file cannot be opened for writing, the store works from
 * memory alone.
 */
#include "engine/storage/save_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

#include <unistd.h>

#include "engine/common/log.h"
#include "engine/storage/data_directory.h"

namespace engine {
namespace {
// Value kinds as stored in the `kind` column; numbered once, only ever appended to.
enum Kind : int { kKindInt = 0, kKindFloat = 1, kKindString = 2 };

SaveStore* gCurrent = nullptr;
// Shared by all stores. It rises when a value changes, on deletions and when the current store is
// replaced, so a cached value holds while this number stays the same.
uint64_t gValuesVersion = 0;

// Floats compare by their bits: -0 replacing +0 is a change to keep, and a NaN is the same NaN.
bool SameValue(const SaveStore::Value& a, const SaveStore::Value& b) {
    const float* fa = std::get_if<float>(&a);
    const float* fb = std::get_if<float>(&b);
    if (fa && fb) return std::memcmp(fa, fb, sizeof(float)) == 0;
    // Values of different kinds are unequal, so replacing the int 1 with the float 1.0 is a change
    // and rewrites the kind column too.
    return a == b;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

// Codes that say the system, the folder or another process stands in the way; every other failure
// while opening says the file itself is not a store this build can use.
bool IsEnvironmentCode(int rc) {
    // The low byte is the primary code and extended codes add detail above it. SQLITE_IOERR_READ
    // is 266, and 266 & 0xff gives 10, which is SQLITE_IOERR.
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_AUTH:
        case SQLITE_INTERRUPT: return true;
        default: return false;
    }
}

bool IsBusyCode(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// An existing regular file that this process may not read: moved aside like a damaged one.
bool IsUnreadableFile(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec) && ::access(file.c_str(), R_OK) != 0;
}
}  // namespace

SaveStore::SaveStore() = default;

SaveStore::SaveStore(std::filesystem::path file) : _file(std::move(file)) {
    std::string why;
    // There are at most two attempts: a damaged file is moved aside and a new one is tried at the
    // same path. Any final result but Ok returns before the writer thread starts.
    OpenResult result = TryOpen(why);
    if (result == OpenResult::Damaged) {
        // The handle is released before the rename, or SQLite would still hold the old file and
        // its journals under their former names.
        Close();
        result = MoveAside(why) ? TryOpen(why) : OpenResult::Unavailable;
        if (result == OpenResult::Damaged) result = OpenResult::Unavailable;  // a fresh file failing: give up
    }
    if (result == OpenResult::ReadOnly) {
        Close();  // the values stay: the player keeps them for this run
        _readOnly = true;
        _openProblem = "the save file " + _file.string() + " is read-only";
        Log::Error("save store " + _file.string() + " is read-only: changes are kept in memory only during this run");
        return;
    }
    if (result != OpenResult::Ok) {
        Close();
        // A load that failed midway has already put some rows in the map; a half-read store must
        // not be offered to the game.
        _values.clear();
        _openProblem = why;
        Log::Error("save store " + _file.string() + " cannot be used (" + why +
                   "): values are kept in memory only during this run");
        return;
    }
    StartWriter();
}

SaveStore::~SaveStore() {
    // The order matters: Flush queues the last changes and waits for them, StopWriter joins the
    // thread, and only then may Close free the statements and handle that the thread uses.
    Flush();
    StopWriter();
    Close();
    if (gCurrent == this) {
        gCurrent = nullptr;
        ++gValuesVersion;
    }
}

std::unique_ptr<SaveStore> SaveStore::OpenDefault() {
    std::filesystem::path folder = DataDirectory::Path();
    std::string error;
    if (!DataDirectory::Ensure(folder, &error)) {
        Log::Error("save store folder unavailable (" + error + "): values are kept in memory only during this run");
        auto store = std::make_unique<SaveStore>();
        store->_openProblem = "the save folder cannot be used: " + error;
        return store;
    }
    return std::make_unique<SaveStore>(folder / kFileName);
}

SaveStore& SaveStore::Current() {
    // The fallback is built on first use and has no file, so callers get a usable reference even
    // while no store is installed.
    static SaveStore fallback;
    return gCurrent ? *gCurrent : fallback;
}

uint64_t SaveStore::valuesVersion() { return gValuesVersion; }

SaveStore* SaveStore::SetCurrent(SaveStore* store) {
    SaveStore* previous = gCurrent;
    gCurrent = store;
    ++gValuesVersion;
    return previous;
}

bool SaveStore::Exec(const char* sql, std::string* why) {
    char* message = nullptr;
    int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK && why) *why = std::string(sql) + ": " + (message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

SaveStore::OpenResult SaveStore::TryOpen(std::string& why) {
    // LoadAll inserts with emplace, which keeps an existing key, so rows left from a first attempt
    // would win over those of the second.
    _values.clear();
    // A failing step here tells a file whose content is unusable or unreadable (moved aside) from
    // one the system or another process keeps us from (locked, folder refused), left as it is.
    auto classify = [&](int code) {
        if (IsBusyCode(code)) return OpenResult::Busy;
        if (!IsEnvironmentCode(code)) return OpenResult::Damaged;
        if (IsUnreadableFile(_file)) {
            why = "the file cannot be read (" + why + ")";
            return OpenResult::Damaged;
        }
        return OpenResult::Unavailable;
    };
    // SQLite usually reads the content only at the first statement, so a file that is no database
    // tends to show up in the integrity check below. A failed open can still leave a handle, which
    // the constructor's Close() releases.
    int rc = sqlite3_open_v2(_file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        return classify(rc);
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, 2000);
    // Asking for READWRITE on a write-protected file can yield a read-only handle without an
    // error, so a successful open does not prove that writing works.
    const bool readOnly = sqlite3_db_readonly(_db, "main") == 1;

    auto failure = [&](int code) {
        why = sqlite3_errmsg(_db);
        return classify(code);
    };
    // Fetches the first column of the first row. Having no row also returns SQLITE_OK, with an
    // empty text, so callers test a single code. The text is copied before finalize frees SQLite's
    // buffer.
    auto queryText = [&](const char* sql, std::string& out) -> int {
        sqlite3_stmt* stmt = nullptr;
        int code = sqlite3_prepare_v2(_db, sql, -1, &stmt, nullptr);
        if (code == SQLITE_OK) {
            code = sqlite3_step(stmt);
            if (code == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(stmt, 0);
                out = text ? reinterpret_cast<const char*>(text) : "";
                code = SQLITE_OK;
            } else if (code == SQLITE_DONE) {
                out.clear();
                code = SQLITE_OK;
            }
        }
        sqlite3_finalize(stmt);
        return code;
    };

    std::string text;
    if (int code = queryText("PRAGMA integrity_check", text); code != SQLITE_OK) return failure(code);
    if (text != "ok") {
        // The check lists every fault, one per line, under a banner; the first fault is enough.
        std::string first = text;
        if (first.rfind("***", 0) == 0 && first.find('\n') != std::string::npos)
            first = first.substr(first.find('\n') + 1);
        size_t end = first.find('\n');
        why = "integrity check: " + first.substr(0, end) + (end == std::string::npos ? "" : " ...");
        return OpenResult::Damaged;
    }
    if (!readOnly) {
        if (int code = queryText("PRAGMA journal_mode=WAL", text); code != SQLITE_OK) return failure(code);
        if (text != "wal") Log::Warning("save store " + _file.string() + ": journal mode is " + text + ", not wal");
        // FULL: a committed flush survives power loss too; the writer thread pays for it.
        if (int code = queryText("PRAGMA synchronous=FULL", text); code != SQLITE_OK) return failure(code);
    }

    if (int code = queryText("PRAGMA user_version", text); code != SQLITE_OK) return failure(code);
    int version = std::atoi(text.c_str());
    if (version > kSchemaVersion) {
        // Written by a newer build: leave it intact for that build rather than move it aside.
        why = "layout version " + text + " is newer than this build's " + std::to_string(kSchemaVersion);
        return OpenResult::Newer;
    }
    if (version == 0 && readOnly) {
        why = "the file is read-only and holds no store";
        return OpenResult::Unavailable;
    }
    if (version == 0) {
        if (int code = queryText("SELECT count(*) FROM sqlite_schema", text); code != SQLITE_OK) return failure(code);
        // Version 0 is also what a newly created, empty file reports. Only a count of 0 tells that
        // case from another program's database, to which this table must not be added.
        if (text != "0") {
            why = "not a save store (unknown tables, no layout version)";
            return OpenResult::Damaged;
        }
        // The table and its version are committed together, so an interruption leaves neither and
        // the next start sets the file up again.
        if (!Exec("BEGIN IMMEDIATE", &why)) return OpenResult::Unavailable;
        if (!Exec("CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
                  "PRAGMA user_version = 1;"
                  "COMMIT",
                  &why)) {
            Exec("ROLLBACK");
            return OpenResult::Unavailable;
        }
    }
    if (readOnly) {
        if (!LoadAll(why)) return OpenResult::Damaged;
        return OpenResult::ReadOnly;
    }

    // Both statements are prepared once and reused by Write() for each key. Preparing them also
    // proves that the table has the expected columns.
    rc = sqlite3_prepare_v2(_db,
                            "INSERT INTO entries (key, kind, value) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                            -1, &_upsert, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(_db, "DELETE FROM entries WHERE key = ?1", -1, &_delete, nullptr);
    if (rc != SQLITE_OK) {
        why = std::string("not a save store (") + sqlite3_errmsg(_db) + ")";
        return classify(rc);
    }
    if (!LoadAll(why)) return OpenResult::Damaged;
    return OpenResult::Ok;
}

bool SaveStore::LoadAll(std::string& why) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(_db, "SELECT key, kind, value FROM entries", -1, &stmt, nullptr);
    // One variable carries the result of prepare and of each step: a row sets it back to SQLITE_OK
    // to go on, the end leaves SQLITE_DONE, and anything else ends the loop as an error.
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(stmt, 0)), sqlite3_column_bytes(stmt, 0));
        int kind = sqlite3_column_int(stmt, 1);
        int type = sqlite3_column_type(stmt, 2);
        if (kind == kKindInt && type == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            // The column can hold 64 bits. A value of 3000000000 is above the int32 maximum of
            // 2147483647, so it falls through to the warning instead of being cut to a wrong
            // number.
            if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
                _values.emplace(std::move(key), static_cast<int32_t>(v));
                continue;
            }
        } else if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            _values.emplace(std::move(key), static_cast<float>(sqlite3_column_double(stmt, 2)));
            continue;
        } else if (kind == kKindFloat && type == SQLITE_NULL) {
            // SQLite stores a NaN as NULL.
            _values.emplace(std::move(key), std::numeric_limits<float>::quiet_NaN());
            continue;
        } else if (kind == kKindString && type == SQLITE_TEXT) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            _values.emplace(std::move(key), std::string(text, sqlite3_column_bytes(stmt, 2)));
            continue;
        }
        // Left in the file (a later build may know it) but not offered to the game.
        Log::Warning("save store " + _file.string() + ": ignoring key \"" + key + "\" with an unreadable value");
    }
    if (rc != SQLITE_DONE) why = sqlite3_errmsg(_db);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

void SaveStore::Close() {
    // Finalizing null does nothing and the pointers are cleared afterwards, so Close() may follow
    // a partial open and may run again in the destructor.
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    _upsert = _delete = nullptr;
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

bool SaveStore::MoveAside(const std::string& why) {
    std::error_code ec;
    std::string stamp = UtcStamp();
    std::filesystem::path aside = _file.string() + ".damaged-" + stamp;
    // The stamp only resolves seconds. A second file moved within the same second gets the ending
    // -2, the next -3, so no earlier copy is replaced by the rename.
    for (int n = 2; std::filesystem::exists(aside, ec); ++n)
        aside = _file.string() + ".damaged-" + stamp + "-" + std::to_string(n);
    std::filesystem::rename(_file, aside, ec);
    if (ec) {
        Log::Error("save store " + _file.string() + " is damaged (" + why + ") and cannot be moved aside to " +
                   aside.string() + ": " + ec.message());
        return false;
    }
    // The journal files travel with it, so that a fresh store never replays them.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = _file.string() + suffix;
        if (std::filesystem::exists(side, ec)) {
            std::filesystem::rename(side, aside.string() + suffix, ec);
            if (ec) std::filesystem::remove(side, ec);
        }
    }
    Log::Error("save store " + _file.string() + " is damaged (" + why + "): moved it to " + aside.string() +
               " and started a fresh store");
    return true;
}

const SaveStore::Value* SaveStore::Find(std::string_view key) const {
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

std::vector<std::pair<std::string, SaveStore::Value>> SaveStore::Entries() const {
    std::vector<std::pair<std::string, Value>> entries(_values.begin(), _values.end());
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.first < b.first; });
    return entries;
}

bool SaveStore::Has(std::string_view key) const { return Find(key) != nullptr; }

int32_t SaveStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const Value* v = Find(key);
    // A value of another kind counts as absent: asking for an int where the float 2.0 is stored
    // returns the default, without conversion.
    const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
    return i ? *i : defaultValue;
}

float SaveStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* v = Find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : defaultValue;
}

std::string SaveStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* v = Find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(defaultValue);
}

void SaveStore::MarkDirty(std::string_view key) {
    if (_dirty.find(key) == _dirty.end()) _dirty.emplace(key);
}

void SaveStore::Set(std::string_view key, Value value) {
    auto it = _values.find(key);
    if (it == _values.end()) {
        _values.emplace(std::string(key), std::move(value));
    } else {
        if (SameValue(it->second, value)) return;  // an unchanged value costs no write
        it->second = std::move(value);
    }
    ++gValuesVersion;
    MarkDirty(key);
}

void SaveStore::SetInt(std::string_view key, int32_t value) { Set(key, value); }
void SaveStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void SaveStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void SaveStore::Delete(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) return;
    _values.erase(it);
    ++gValuesVersion;
    // The erased key is still marked, since RequestFlush turns a dirty key without a value into a
    // row deletion.
    MarkDirty(key);
}

void SaveStore::DeleteAll() {
    ++gValuesVersion;
    _values.clear();
    // The clear covers the earlier changes. Keys set afterwards become dirty again and survive,
    // because Write() empties the table before it applies them.
    _dirty.clear();
    _clearAll = true;
}

void SaveStore::Batch::Merge(Batch&& later) {
    // A later clear makes all earlier changes moot. Otherwise the later value wins key by key:
    // a=1, b=2 followed by a=3 gives a=3, b=2.
    if (later.clearAll) {
        *this = std::move(later);
        return;
    }
    for (auto& [key, value] : later.changes) changes[key] = std::move(value);
}

SaveStore::Ticket SaveStore::RequestFlush() {
    ReportOutcome();
    std::lock_guard lock(_mutex);
    if (!persistent()) {
        _dirty.clear();
        _clearAll = false;
        _settledTicket = ++_requested;
        return _requested;
    }
    if (!dirty()) {
        // Nothing new: the last ticket covers every change. A write that failed is tried again.
        if (!_writeFailure.empty() && _settledTicket == _requested) {
            _nudge = true;
            ++_requested;
            _wake.notify_one();
        }
        return _requested;
    }
    Batch batch;
    batch.clearAll = _clearAll;
    for (const std::string& key : _dirty) {
        const Value* v = Find(key);
        // Values are copied so the game can go on changing the map while the writer works; nullopt
        // stands for a deleted key.
        batch.changes.emplace(key, v ? std::optional<Value>(*v) : std::nullopt);
    }
    _dirty.clear();
    _clearAll = false;
    // Joins a batch the writer has not taken yet. Requests 3 and 4 in quick succession can go out
    // as one transaction, and settling 4 settles 3 too.
    _next.Merge(std::move(batch));
    ++_requested;
    _wake.notify_one();
    return _requested;
}

SaveStore::Ticket SaveStore::RequestFlushOfShown() {
    Ticket ticket = RequestFlush();
    std::lock_guard lock(_mutex);
    _shownTicket = std::max(_shownTicket, ticket);
    return ticket;
}

void SaveStore::WaitForShown() {
    Ticket ticket;
    {
        // The lock covers only the read of the ticket, because Wait() takes the same mutex itself.
        std::lock_guard lock(_mutex);
        ticket = _shownTicket;
    }
    Wait(ticket);
}

bool SaveStore::Settled(Ticket ticket) const {
    std::lock_guard lock(_mutex);
    return _settledTicket >= ticket;
}

bool SaveStore::Stored(Ticket ticket) const {
    std::lock_guard lock(_mutex);
    return persistent() && _storedTicket >= ticket;
}

bool SaveStore::Wait(Ticket ticket) {
    std::unique_lock lock(_mutex);
    if (!persistent()) return true;
    // A failed write settles its ticket too, so this ends on an error instead of lasting until
    // saving works.
    _settled.wait(lock, [&] { return _settledTicket >= ticket; });
    bool stored = _storedTicket >= ticket;
    lock.unlock();
    ReportOutcome();
    return stored;
}

bool SaveStore::Flush() { return Wait(RequestFlush()); }

bool SaveStore::CanSave() const {
    std::lock_guard lock(_mutex);
    return persistent() && _writeFailure.empty();
}

std::string SaveStore::SaveProblem() const {
    std::lock_guard lock(_mutex);
    if (!persistent()) return _openProblem.empty() ? "values are kept in memory only" : _openProblem;
    return _writeFailure;
}

void SaveStore::ReportOutcome() {
    std::string failure;
    bool recovered = false;
    {
        std::lock_guard lock(_mutex);
        // The flag limits the log to one error per run of failures, however often the write is
        // retried, and is dropped on recovery so that a new failure is logged again.
        if (!_writeFailure.empty() && !_failureReported) {
            _failureReported = true;
            failure = _writeFailure;
        } else if (_writeFailure.empty() && _failureReported && _storedTicket == _settledTicket) {
            _failureReported = false;
            recovered = true;
        }
    }
    // Logged outside the lock: a log sink may read the store.
    if (!failure.empty())
        Log::Error("save store " + _file.string() + ": saving failed (" + failure +
                   "); the game goes on with its values in memory and keeps trying");
    if (recovered) Log::Info("save store " + _file.string() + ": saving works again");
}

void SaveStore::StartWriter() {
    _writer = std::thread([this] { WriterLoop(); });
}

void SaveStore::StopWriter() {
    if (!_writer.joinable()) return;
    {
        std::lock_guard lock(_mutex);
        _stop = true;
        _wake.notify_one();
    }
    _writer.join();
}

void SaveStore::WriterLoop() {
    for (;;) {
        Batch work;
        Ticket ticket;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [&] { return _stop || !_next.empty() || _nudge; });
            // Work queued before the stop is still written; the thread leaves here only when
            // nothing is pending.
            if (_stop && _next.empty() && !_nudge) return;
            work = std::move(_next);
            _next = Batch{};
            _nudge = false;
            // Read under the same lock that takes the batch, so the ticket covers exactly the
            // requests made so far and later ones get a higher number.
            ticket = _requested;
        }
        // Holds what earlier failed writes left behind, used by this thread alone. Newer changes
        // go on top, so a failed a=1 followed by a=3 is retried as a=3. The mutex is free during
        // Write(), so a slow disk does not block requests.
        _retry.Merge(std::move(work));
        std::string why;
        bool ok = _retry.empty() || Write(_retry, why);
        if (ok) _retry = Batch{};
        std::lock_guard lock(_mutex);
        _settledTicket = ticket;
        if (ok) {
            _storedTicket = ticket;
            _writeFailure.clear();
        } else {
            _writeFailure = why.empty() ? "unknown error" : why;
        }
        _settled.notify_all();
        if (_stop && _next.empty() && !ok) return;  // quitting: the failure is reported, no retry loop
    }
}

bool SaveStore::Write(const Batch& batch, std::string& why) {
    // IMMEDIATE takes the write lock at the start, so a competing writer shows up here and not
    // midway. The changes then commit together or not at all.
    bool ok = Exec("BEGIN IMMEDIATE", &why);
    if (ok && batch.clearAll) ok = Exec("DELETE FROM entries", &why);
    for (auto it = batch.changes.begin(); ok && it != batch.changes.end(); ++it) {
        const std::string& key = it->first;
        const Value* v = it->second ? &*it->second : nullptr;
        sqlite3_stmt* stmt = v ? _upsert : _delete;
        // SQLITE_STATIC makes no copy: the bytes belong to the batch, which must stay unchanged
        // until the bindings are cleared below.
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (v) {
            if (auto* i = std::get_if<int32_t>(v)) {
                sqlite3_bind_int(stmt, 2, kKindInt);
                sqlite3_bind_int(stmt, 3, *i);
            } else if (auto* f = std::get_if<float>(v)) {
                sqlite3_bind_int(stmt, 2, kKindFloat);
                sqlite3_bind_double(stmt, 3, *f);
            } else {
                const std::string& s = std::get<std::string>(*v);
                sqlite3_bind_int(stmt, 2, kKindString);
                sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            why = sqlite3_errmsg(_db);
            ok = false;
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    if (ok) ok = Exec("COMMIT", &why);
    // Some errors make SQLite roll back by itself, and autocommit is then on again. Otherwise the
    // transaction is still open and has to be ended here, or the next BEGIN would fail.
    if (!ok && !sqlite3_get_autocommit(_db)) Exec("ROLLBACK");
    return ok;
}

void SaveStore::OnPause(bool paused) {
    // Blocks until the writer has settled the changes, since a paused process may not get to run
    // again. Resuming needs no write.
    if (paused) Flush();
}

void SaveStore::OnQuit() { Flush(); }

}  // namespace engine
