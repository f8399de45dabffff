#include "engine/storage/save_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "engine/storage/data_directory.h"
#include "engine/common/log.h"

namespace engine {
namespace {
// Value kinds as stored in the `kind` column; numbered once, only ever appended to.
enum Kind : int { kKindInt = 0, kKindFloat = 1, kKindString = 2 };

SaveStore* gCurrent = nullptr;

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

bool IsDamageCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}
}  // namespace

SaveStore::SaveStore() = default;

SaveStore::SaveStore(std::filesystem::path file) : _file(std::move(file)) {
    std::string why;
    OpenResult result = TryOpen(why);
    if (result == OpenResult::Damaged) {
        Close();
        result = MoveAside(why) ? TryOpen(why) : OpenResult::Unusable;
        if (result == OpenResult::Damaged) result = OpenResult::Unusable;  // a fresh file failing: give up
    }
    if (result != OpenResult::Ok) {
        Close();
        _values.clear();
        Log::Error("save store " + _file.string() + " cannot be used (" + why +
                   "): values are kept in memory only during this run");
    }
}

SaveStore::~SaveStore() {
    Flush();
    Close();
    if (gCurrent == this) gCurrent = nullptr;
}

std::unique_ptr<SaveStore> SaveStore::OpenDefault() {
    std::filesystem::path folder = DataDirectory::Path();
    std::string error;
    if (!DataDirectory::Ensure(folder, &error)) {
        Log::Error("save store folder unavailable (" + error + "): values are kept in memory only during this run");
        return std::make_unique<SaveStore>();
    }
    return std::make_unique<SaveStore>(folder / kFileName);
}

SaveStore& SaveStore::Current() {
    static SaveStore fallback;
    return gCurrent ? *gCurrent : fallback;
}

SaveStore* SaveStore::SetCurrent(SaveStore* store) {
    SaveStore* previous = gCurrent;
    gCurrent = store;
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
    _values.clear();
    int rc = sqlite3_open_v2(_file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        return IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unusable;
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, 2000);

    // A failing statement here tells a damaged file (moved aside) from one we may not touch
    // (locked, unreadable, read-only), which is left as it is.
    auto failure = [&](int code) {
        why = sqlite3_errmsg(_db);
        return IsDamageCode(code) ? OpenResult::Damaged : OpenResult::Unusable;
    };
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
        if (first.rfind("***", 0) == 0 && first.find('\n') != std::string::npos) first = first.substr(first.find('\n') + 1);
        size_t end = first.find('\n');
        why = "integrity check: " + first.substr(0, end) + (end == std::string::npos ? "" : " ...");
        return OpenResult::Damaged;
    }
    if (int code = queryText("PRAGMA journal_mode=WAL", text); code != SQLITE_OK) return failure(code);
    if (text != "wal") Log::Warning("save store " + _file.string() + ": journal mode is " + text + ", not wal");
    // FULL: a committed flush survives power loss too; the cost is paid once per flush.
    if (!Exec("PRAGMA synchronous=FULL", &why)) return OpenResult::Unusable;

    if (int code = queryText("PRAGMA user_version", text); code != SQLITE_OK) return failure(code);
    int version = std::atoi(text.c_str());
    if (version > kSchemaVersion) {
        // Written by a newer build: leave it intact for that build rather than move it aside.
        why = "layout version " + text + " is newer than this build's " + std::to_string(kSchemaVersion);
        return OpenResult::Unusable;
    }
    if (version == 0) {
        if (int code = queryText("SELECT count(*) FROM sqlite_schema", text); code != SQLITE_OK) return failure(code);
        if (text != "0") {
            why = "not a save store (unknown tables, no layout version)";
            return OpenResult::Damaged;
        }
        if (!Exec("BEGIN IMMEDIATE", &why)) return OpenResult::Unusable;
        if (!Exec("CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
                  "PRAGMA user_version = 1;"
                  "COMMIT",
                  &why)) {
            Exec("ROLLBACK");
            return OpenResult::Unusable;
        }
    }

    rc = sqlite3_prepare_v2(_db,
                            "INSERT INTO entries (key, kind, value) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                            -1, &_upsert, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(_db, "DELETE FROM entries WHERE key = ?1", -1, &_delete, nullptr);
    if (rc != SQLITE_OK) {
        why = std::string("not a save store (") + sqlite3_errmsg(_db) + ")";
        return IsDamageCode(rc) || (rc & 0xff) == SQLITE_ERROR ? OpenResult::Damaged : OpenResult::Unusable;
    }
    if (!LoadAll(why)) return OpenResult::Damaged;
    return OpenResult::Ok;
}

bool SaveStore::LoadAll(std::string& why) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(_db, "SELECT key, kind, value FROM entries", -1, &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(stmt, 0)), sqlite3_column_bytes(stmt, 0));
        int kind = sqlite3_column_int(stmt, 1);
        int type = sqlite3_column_type(stmt, 2);
        if (kind == kKindInt && type == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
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
        if (it->second == value) return;  // an unchanged value costs no write
        it->second = std::move(value);
    }
    MarkDirty(key);
}

void SaveStore::SetInt(std::string_view key, int32_t value) { Set(key, value); }
void SaveStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void SaveStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void SaveStore::Delete(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) return;
    _values.erase(it);
    MarkDirty(key);
}

void SaveStore::DeleteAll() {
    _values.clear();
    _dirty.clear();
    _clearAll = true;
}

bool SaveStore::Flush() {
    if (!dirty()) return true;
    if (!_db) {
        _dirty.clear();
        _clearAll = false;
        return true;
    }
    std::string why;
    bool ok = Exec("BEGIN IMMEDIATE", &why);
    if (ok && _clearAll) ok = Exec("DELETE FROM entries", &why);
    for (auto it = _dirty.begin(); ok && it != _dirty.end(); ++it) {
        const std::string& key = *it;
        const Value* v = Find(key);
        sqlite3_stmt* stmt = v ? _upsert : _delete;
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
    if (!ok) {
        Exec("ROLLBACK");
        if (!_flushFailing)
            Log::Error("save store " + _file.string() + ": flush failed (" + why + "); changes kept for the next flush");
        _flushFailing = true;
        return false;
    }
    if (_flushFailing) Log::Info("save store " + _file.string() + ": flush succeeded again");
    _flushFailing = false;
    _dirty.clear();
    _clearAll = false;
    return true;
}

void SaveStore::OnPause(bool paused) {
    if (paused) Flush();
}

void SaveStore::OnQuit() { Flush(); }

}  // namespace engine
