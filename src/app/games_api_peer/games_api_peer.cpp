#include "app/games_api_peer/games_api_peer.h"

#include <httplib.h>
#include <sqlite3.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <ostream>

#include "services/analytics_data.h"

namespace peer {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS sessions (id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, "
    "received TEXT NOT NULL DEFAULT (datetime('now')), body TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS requests (id INTEGER PRIMARY KEY, method TEXT NOT NULL, path TEXT NOT NULL, "
    "query TEXT NOT NULL, received TEXT NOT NULL DEFAULT (datetime('now')));";

std::string JsonError(const std::string& why) { return nlohmann::json{{"error", why}}.dump(); }

// Bound parameters only: nothing a client sends becomes SQL text.
bool Insert(sqlite3* db, const char* sql, const std::vector<std::string>& values, int* changes = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
    for (size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_text(stmt, static_cast<int>(i + 1), values[i].data(), static_cast<int>(values[i].size()),
                          SQLITE_TRANSIENT);
    int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (changes) *changes = sqlite3_changes(db);
    return rc == SQLITE_DONE;
}

std::string Column(sqlite3_stmt* stmt, int i) {
    const unsigned char* text = sqlite3_column_text(stmt, i);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt, i)))
                : std::string();
}

}  // namespace

bool ParseFault(const std::string& text, Fault& fault) {
    static const std::pair<const char*, Fault> names[] = {{"none", Fault::None},         {"500", Fault::Status500},
                                                          {"stall", Fault::Stall},       {"garbage", Fault::Garbage},
                                                          {"truncated", Fault::Truncated}, {"reset", Fault::Reset}};
    for (const auto& [name, value] : names)
        if (text == name) {
            fault = value;
            return true;
        }
    return false;
}

GamesApiPeer::GamesApiPeer(std::filesystem::path database, Fault fault)
    : _database(std::move(database)), _fault(fault) {}

GamesApiPeer::~GamesApiPeer() {
    Stop();
    if (_db) sqlite3_close(_db);
}

std::string GamesApiPeer::base() const { return "http://127.0.0.1:" + std::to_string(_port) + "/v"; }

void GamesApiPeer::Exec(const std::string& sql) { sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr); }

bool GamesApiPeer::OpenDatabase(std::string& error) {
    if (_db) return true;
    std::string file = _database.empty() ? std::string(":memory:") : _database.string();
    if (sqlite3_open(file.c_str(), &_db) != SQLITE_OK) {
        error = file + ": " + (_db ? sqlite3_errmsg(_db) : "cannot be opened");
        if (_db) sqlite3_close(_db);
        _db = nullptr;
        return false;
    }
    char* why = nullptr;
    if (sqlite3_exec(_db, kSchema, nullptr, nullptr, &why) != SQLITE_OK) {
        error = file + ": " + (why ? why : "cannot be set up");
        sqlite3_free(why);
        return false;
    }
    return true;
}

bool GamesApiPeer::Start(int port, std::string& error) {
    if (_server || _resetSocket >= 0) return true;
    if (!OpenDatabase(error)) return false;
    if (_fault.load() == Fault::Reset) return StartResetListener(port, error);
    _server = std::make_unique<httplib::Server>();
    // One request per connection: a stop never waits for an idle keep-alive connection to time out.
    _server->set_keep_alive_max_count(1);
    Routes();
    _stopping = false;
    _port = port == 0 ? _server->bind_to_any_port("127.0.0.1") : (_server->bind_to_port("127.0.0.1", port) ? port : -1);
    if (_port <= 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port);
        _server.reset();
        _port = 0;
        return false;
    }
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // A Stop before the loop runs would be missed by the server and leave the thread listening.
    while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

bool GamesApiPeer::StartResetListener(int port, std::string& error) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port);
        if (fd >= 0) ::close(fd);
        return false;
    }
    _port = ntohs(addr.sin_port);
    _resetSocket = fd;
    _stopping = false;
    _thread = std::thread([this] { ResetLoop(); });
    return true;
}

void GamesApiPeer::ResetLoop() {
    for (;;) {
        pollfd p{_resetSocket, POLLIN, 0};
        int ready = ::poll(&p, 1, 50);
        {
            std::lock_guard lock(_stallMutex);
            if (_stopping) return;
        }
        if (ready <= 0) continue;
        int conn = ::accept(_resetSocket, nullptr, nullptr);
        if (conn < 0) continue;
        // Read the request (headers and a body up to 64 KiB are enough for any session post).
        char buffer[65536];
        pollfd c{conn, POLLIN, 0};
        if (::poll(&c, 1, 1000) > 0) (void)::recv(conn, buffer, sizeof buffer, 0);
        std::string part = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 4096\r\n\r\n{\"status\":";
        (void)::send(conn, part.data(), part.size(), MSG_NOSIGNAL);
        linger l{1, 0};  // closing now sends a reset instead of a clean end
        setsockopt(conn, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        ::close(conn);
    }
}

void GamesApiPeer::Stop() {
    if (_resetSocket >= 0) {
        {
            std::lock_guard lock(_stallMutex);
            _stopping = true;
        }
        if (_thread.joinable()) _thread.join();
        ::close(_resetSocket);
        _resetSocket = -1;
        return;
    }
    if (!_server) return;
    {
        std::lock_guard lock(_stallMutex);
        _stopping = true;
    }
    _stallWake.notify_all();
    _server->stop();
    if (_thread.joinable()) _thread.join();
    _server.reset();
}

void GamesApiPeer::Routes() {
    // Every answer goes through the fault of the moment first.
    auto misbehave = [this](httplib::Response& res) {
        switch (_fault.load()) {
            case Fault::None:
                return false;
            case Fault::Status500:
                res.status = 500;
                res.set_content(JsonError("the peer was told to fail"), "application/json");
                return true;
            case Fault::Stall: {
                std::unique_lock lock(_stallMutex);
                _stallWake.wait_for(lock, std::chrono::duration<double>(stallSeconds), [this] { return _stopping; });
                return false;  // then answers normally
            }
            case Fault::Garbage:
                res.status = 200;
                res.set_content("<<<\x01\x02 not json", "application/json");
                return true;
            case Fault::Truncated:
            case Fault::Reset:  // served by the plain listener; here only if set after the start
                // Announces 4096 bytes, sends 64, then gives up on the connection.
                res.status = 200;
                res.set_content_provider(4096, "application/json",
                                         [](size_t offset, size_t, httplib::DataSink& sink) {
                                             if (offset > 0) return false;
                                             std::string part(64, ' ');
                                             part[0] = '{';
                                             sink.write(part.data(), part.size());
                                             return true;
                                         });
                return true;
        }
        return false;
    };

    _server->Post(R"(/v(\d+)/analytics/session)", [this, misbehave](const httplib::Request& req,
                                                                     httplib::Response& res) {
        if (misbehave(res)) return;
        if (req.get_header_value("Content-Type").rfind("application/json", 0) != 0) {
            res.status = 415;
            res.set_content(JsonError("Content-Type must be application/json"), "application/json");
            return;
        }
        nlohmann::ordered_json body = nlohmann::ordered_json::parse(req.body, nullptr, false);
        std::string why = body.is_discarded() ? "/: not JSON" : zorvan::kitbag::CheckSessionShape(body);
        if (why.empty() && !body["session"].is_object()) why = "/session: a session post carries a session";
        if (!why.empty()) {
            std::lock_guard lock(_dbMutex);
            _rejections.push_back(why);
            res.status = 400;
            res.set_content(JsonError(why), "application/json");
            return;
        }
        std::string key = body["session"]["key"].is_string() ? body["session"]["key"].get<std::string>() : "";
        int changes = 0;
        bool ok;
        {
            std::lock_guard lock(_dbMutex);
            ok = Insert(_db, "INSERT OR IGNORE INTO sessions (key, body) VALUES (?1, ?2)", {key, req.body}, &changes);
        }
        if (!ok) {
            res.status = 500;
            res.set_content(JsonError("the session could not be stored"), "application/json");
            return;
        }
        // A session sent again (its first answer was lost) is acknowledged without a second copy.
        res.set_content(nlohmann::json{{"status", changes ? "stored" : "duplicate"}, {"key", key}}.dump(),
                        "application/json");
    });

    _server->Get(R"(/v(\d+)/ads/(request|display|click))", [this, misbehave](const httplib::Request& req,
                                                                          httplib::Response& res) {
        std::string query;
        for (const auto& [name, value] : req.params) query += (query.empty() ? "" : "&") + name + "=" + value;
        size_t count = 0;
        {
            std::lock_guard lock(_dbMutex);
            Insert(_db, "INSERT INTO requests (method, path, query) VALUES ('GET', ?1, ?2)", {req.path, query});
            count = static_cast<size_t>(sqlite3_last_insert_rowid(_db));
        }
        if (misbehave(res)) return;
        if (req.matches[2] != "request") {
            res.set_content(R"({"status":"ok"})", "application/json");
            return;
        }
        nlohmann::json ad = {{"game_key", "peer-game"},
                             {"game_id", 7},
                             {"video_id", 3},
                             {"device_id", static_cast<int>(count)},
                             {"link", "https://example.org/peer-game"},
                             {"video", "https://example.org/peer-game.mp4"},
                             {"name", "Peer Game"}};
        res.set_content(ad.dump(), "application/json");
    });
}

std::vector<StoredSession> GamesApiPeer::Sessions() const {
    std::vector<StoredSession> out;
    std::lock_guard lock(_dbMutex);
    sqlite3_stmt* stmt = nullptr;
    if (!_db || sqlite3_prepare_v2(_db, "SELECT key, body FROM sessions ORDER BY id", -1, &stmt, nullptr) != SQLITE_OK)
        return out;
    while (sqlite3_step(stmt) == SQLITE_ROW) out.push_back({Column(stmt, 0), Column(stmt, 1)});
    sqlite3_finalize(stmt);
    return out;
}

std::vector<StoredRequest> GamesApiPeer::Requests() const {
    std::vector<StoredRequest> out;
    std::lock_guard lock(_dbMutex);
    sqlite3_stmt* stmt = nullptr;
    if (!_db || sqlite3_prepare_v2(_db, "SELECT method, path, query FROM requests ORDER BY id", -1, &stmt, nullptr) !=
                    SQLITE_OK)
        return out;
    while (sqlite3_step(stmt) == SQLITE_ROW) out.push_back({Column(stmt, 0), Column(stmt, 1), Column(stmt, 2)});
    sqlite3_finalize(stmt);
    return out;
}

std::vector<std::string> GamesApiPeer::Rejections() const {
    std::lock_guard lock(_dbMutex);
    return _rejections;
}

bool GamesApiPeer::Print(const std::filesystem::path& database, std::ostream& out, std::string& error) {
    if (!std::filesystem::exists(database)) {
        error = database.string() + ": no such database";
        return false;
    }
    GamesApiPeer peer(database);
    if (!peer.OpenDatabase(error)) return false;
    for (const StoredSession& s : peer.Sessions()) out << s.body << '\n';
    return true;
}

}  // namespace peer
