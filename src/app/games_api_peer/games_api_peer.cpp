/*
 * Runs a small HTTP server on the loopback address that takes session posts and ad requests,
 * records them in a SaveStore and can spoil its answers with a chosen fault. Start opens the
 * store, then runs either the httplib server with its routes or, for the reset fault, a bare
 * socket loop; both live on `_thread` until Stop joins it. Handlers run on the server's threads,
 * so `_dbMutex` guards the store and the rejections, while `_stallMutex` guards `_stopping`. Stop
 * leaves the store open, so what was recorded can still be read afterwards.
 */
#include "app/games_api_peer/games_api_peer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>

#include "engine/storage/save_store.h"
#include "services/analytics_data.h"

namespace peer {

namespace {

std::string JsonError(const std::string& why) { return nlohmann::json{{"error", why}}.dump(); }

// Pads to eight digits so that keys sorted as text are also sorted by number: 12 becomes
// "00000012", ahead of "00000100".
std::string Seq(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%08d", n);
    return text;
}

}  // namespace

// Names must match exactly. On an unknown one `fault` keeps its value and the result is false.
bool ParseFault(const std::string& text, Fault& fault) {
    static const std::pair<const char*, Fault> names[] = {{"none", Fault::None},           {"500", Fault::Status500},
                                                          {"stall", Fault::Stall},         {"garbage", Fault::Garbage},
                                                          {"truncated", Fault::Truncated}, {"reset", Fault::Reset}};
    for (const auto& [name, value] : names)
        if (text == name) {
            fault = value;
            return true;
        }
    return false;
}

// Opens nothing yet: the store is opened by Start or Print, where a failure can be reported.
GamesApiPeer::GamesApiPeer(std::filesystem::path database, Fault fault)
    : _database(std::move(database)), _fault(fault) {}

// The thread uses this object's members, and destroying a std::thread that is still joinable ends
// the process, so it is joined first.
GamesApiPeer::~GamesApiPeer() { Stop(); }

// Ends in "/v" because the routes expect a version number next: the caller appends, say,
// "1/analytics/session".
std::string GamesApiPeer::base() const { return "http://127.0.0.1:" + std::to_string(_port) + "/v"; }

// Keeps a store that is already open, so a second Start goes on with the same records. An empty
// path makes a store without a file, and persistence is then not demanded.
bool GamesApiPeer::OpenDatabase(std::string& error) {
    if (_db) return true;
    _db = _database.empty() ? std::make_unique<engine::SaveStore>() : std::make_unique<engine::SaveStore>(_database);
    if (!_database.empty() && !_db->persistent()) {
        error = _database.string() + ": cannot be used as a database (see the log)";
        // Dropped so that the next call tries again instead of taking the failed store for an open
        // one.
        _db.reset();
        return false;
    }
    return true;
}

// The caller holds `_dbMutex`, as this reads and then writes the counter. Sessions and ad requests
// draw from the same sequence: a session, an ad request and a session get 1, 2 and 3. The counter
// lives in the store beside the records it numbers.
int GamesApiPeer::NextSeq() {
    int n = _db->GetInt("next", 1);
    _db->SetInt("next", n + 1);
    return n;
}

// Returns true at once if already running, whatever port is asked for. The fault read here decides
// which listener runs until Stop.
bool GamesApiPeer::Start(int port, std::string& error) {
    if (_server || _resetSocket >= 0) return true;
    if (!OpenDatabase(error)) return false;
    if (_fault.load() == Fault::Reset) return StartResetListener(port, error);
    _server = std::make_unique<httplib::Server>();
    // One request per connection: a stop never waits for an idle keep-alive connection to time out.
    _server->set_keep_alive_max_count(1);
    Routes();
    // An earlier Stop left this true, which would end every stall at once.
    _stopping = false;
    // Port 0 lets the system choose and gives back its choice; a fixed port yields itself or -1,
    // so one check below covers both.
    _port = port == 0 ? _server->bind_to_any_port("127.0.0.1") : (_server->bind_to_port("127.0.0.1", port) ? port : -1);
    if (_port <= 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port);
        // A server left here would make the next Start report success without listening.
        _server.reset();
        _port = 0;
        return false;
    }
    // The port is already bound, so a bind failure was reported to the caller and the thread has
    // only to serve.
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // A Stop before the loop runs would be missed by the server and leave the thread listening.
    while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// Listens on a plain socket, because the loop needs the connection's descriptor to force a reset
// on close.
bool GamesApiPeer::StartResetListener(int port, std::string& error) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The steps run in order and stop at the first failure. The last one reads the address back,
    // which gives the real port when 0 was asked for.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port);
        if (fd >= 0) ::close(fd);
        return false;
    }
    _port = ntohs(addr.sin_port);
    _resetSocket = fd;
    // Needs no lock: the thread that reads it starts on the next line.
    _stopping = false;
    _thread = std::thread([this] { ResetLoop(); });
    return true;
}

// Serves one connection at a time: waits for a request, sends the start of an answer, then cuts
// the connection.
void GamesApiPeer::ResetLoop() {
    for (;;) {
        pollfd p{_resetSocket, POLLIN, 0};
        // The 50 ms limit lets the loop look at `_stopping` even when nobody connects.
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
        // Waits at most a second, so a client that connects and stays silent cannot hold up Stop
        // for longer.
        if (::poll(&c, 1, 1000) > 0) (void)::recv(conn, buffer, sizeof buffer, 0);
        // Announces 4096 bytes of body but carries 10, so the client sees a good status and
        // headers before the connection breaks.
        std::string part =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 4096\r\n\r\n{\"status\":";
        (void)::send(conn, part.data(), part.size(), MSG_NOSIGNAL);
        linger l{1, 0};  // closing now sends a reset instead of a clean end
        setsockopt(conn, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        ::close(conn);
    }
}

// Can be called again, as the destructor does: after the first call there is neither a socket nor
// a server left to stop.
void GamesApiPeer::Stop() {
    if (_resetSocket >= 0) {
        {
            std::lock_guard lock(_stallMutex);
            _stopping = true;
        }
        // Joined before the socket is closed, since the loop still polls that descriptor until it
        // ends.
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
    // Wakes stalled handlers before the join, which would otherwise wait out the rest of their
    // `stallSeconds`.
    _stallWake.notify_all();
    _server->stop();
    if (_thread.joinable()) _thread.join();
    // Released last, because the joined thread was running inside it.
    _server.reset();
}

void GamesApiPeer::Routes() {
    // Every answer goes through the fault of the moment first.
    auto misbehave = [this](httplib::Response& res) {
        // Read for each request, so a fault set while the server runs applies from the next answer
        // on. True means the answer is already written and the handler must return.
        switch (_fault.load()) {
            case Fault::None: return false;
            case Fault::Status500:
                res.status = 500;
                res.set_content(JsonError("the peer was told to fail"), "application/json");
                return true;
            case Fault::Stall: {
                std::unique_lock lock(_stallMutex);
                // The wait releases the mutex, so Stop and other stalled requests can take it. The
                // predicate is tested first, so a Stop that has already happened is not missed.
                _stallWake.wait_for(lock, std::chrono::duration<double>(stallSeconds), [this] { return _stopping; });
                return false;  // then answers normally
            }
            case Fault::Garbage:
                // The status claims success, so the client finds the failure only when it parses
                // the body.
                res.status = 200;
                res.set_content("<<<\x01\x02 not json", "application/json");
                return true;
            case Fault::Truncated:
            case Fault::Reset:  // served by the plain listener; here only if set after the start
                // Announces 4096 bytes, sends 64, then gives up on the connection.
                res.status = 200;
                res.set_content_provider(4096, "application/json", [](size_t offset, size_t, httplib::DataSink& sink) {
                    // The provider is called with the bytes sent so far: offset 0 sends 64, then
                    // offset 64 returns false and the transfer is abandoned.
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

    // The handlers capture `misbehave` by value because they outlive this method, where it is a
    // local.
    _server->Post(
        R"(/v(\d+)/analytics/session)", [this, misbehave](const httplib::Request& req, httplib::Response& res) {
            if (misbehave(res)) return;
            // Tests the prefix, so "application/json; charset=utf-8" passes too.
            if (req.get_header_value("Content-Type").rfind("application/json", 0) != 0) {
                res.status = 415;
                res.set_content(JsonError("Content-Type must be application/json"), "application/json");
                return;
            }
            // With exceptions off, bad JSON comes back as a discarded value and is answered with a
            // 400 below.
            nlohmann::ordered_json body = nlohmann::ordered_json::parse(req.body, nullptr, false);
            std::string why = body.is_discarded() ? "/: not JSON" : zorvan::kitbag::CheckSessionShape(body);
            // The key is read from this object below, so a session of another type is refused
            // here.
            if (why.empty() && !body["session"].is_object()) why = "/session: a session post carries a session";
            if (!why.empty()) {
                std::lock_guard lock(_dbMutex);
                // Rejections are kept in memory and are not written to the store.
                _rejections.push_back(why);
                res.status = 400;
                res.set_content(JsonError(why), "application/json");
                return;
            }
            std::string key = body["session"]["key"].is_string() ? body["session"]["key"].get<std::string>() : "";
            bool fresh;
            {
                // The lookup and the writes share one lock, so two posts with the same key
                // arriving together cannot both count as new.
                std::lock_guard lock(_dbMutex);
                fresh = !_db->Has("key/" + key);
                if (fresh) {
                    std::string seq = Seq(NextSeq());
                    // Stores the body exactly as received, not as reparsed; the "key/" entry marks
                    // the session as seen and holds its number.
                    _db->SetString("session/" + seq, req.body);
                    _db->SetString("key/" + key, seq);
                }
                // Runs for duplicates too: after a failed flush the key is already in the store,
                // and a repeat is acknowledged only if this flush succeeds.
                if (!_db->Flush()) {
                    res.status = 500;
                    res.set_content(JsonError("the session could not be stored"), "application/json");
                    return;
                }
            }
            // A session sent again (its first answer was lost) is acknowledged without a second copy.
            res.set_content(nlohmann::json{{"status", fresh ? "stored" : "duplicate"}, {"key", key}}.dump(),
                            "application/json");
        });

    _server->Get(R"(/v(\d+)/ads/(request|display|click))",
                 [this, misbehave](const httplib::Request& req, httplib::Response& res) {
                     std::string query;
                     // Rebuilt from the parsed parameters, which are sorted by name: "b=2&a=1" is
                     // recorded as "a=1&b=2".
                     for (const auto& [name, value] : req.params)
                         query += (query.empty() ? "" : "&") + name + "=" + value;
                     int count = 0;
                     {
                         std::lock_guard lock(_dbMutex);
                         // Recorded before the fault is applied, unlike a session, so a request
                         // that gets a spoiled answer still appears in Requests.
                         count = NextSeq();
                         _db->SetString("request/" + Seq(count),
                                        nlohmann::json{{"method", "GET"}, {"path", req.path}, {"query", query}}.dump());
                         _db->Flush();
                     }
                     if (misbehave(res)) return;
                     // Group 1 is the version and group 2 the action; a display or a click is just
                     // acknowledged, and a request goes on to get an ad.
                     if (req.matches[2] != "request") {
                         res.set_content(R"({"status":"ok"})", "application/json");
                         return;
                     }
                     // The request's own sequence number serves as `device_id`, so successive ads
                     // differ in that field.
                     nlohmann::json ad = {{"game_key", "peer-game"},
                                          {"game_id", 7},
                                          {"video_id", 3},
                                          {"device_id", count},
                                          {"link", "https://example.org/peer-game"},
                                          {"video", "https://example.org/peer-game.mp4"},
                                          {"name", "Peer Game"}};
                     res.set_content(ad.dump(), "application/json");
                 });
}

std::vector<StoredSession> GamesApiPeer::Sessions() const {
    std::vector<StoredSession> out;
    std::lock_guard lock(_dbMutex);
    // Before the first Start there is no store, which reads as no sessions.
    if (!_db) return out;
    // Entries come sorted by key: "session/<seq>" in the order received.
    for (const auto& [name, value] : _db->Entries()) {
        // The store also holds the counter, the "key/" markers and the ad requests, which are
        // passed over here.
        if (name.rfind("session/", 0) != 0 || !std::holds_alternative<std::string>(value)) continue;
        const std::string& body = std::get<std::string>(value);
        nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
        // The checks run from the outside in; a body without a string key is still listed, with an
        // empty one.
        std::string key = j.is_object() && j["session"].is_object() && j["session"]["key"].is_string()
            ? j["session"]["key"].get<std::string>()
            : "";
        out.push_back({key, body});
    }
    return out;
}

std::vector<StoredRequest> GamesApiPeer::Requests() const {
    std::vector<StoredRequest> out;
    std::lock_guard lock(_dbMutex);
    if (!_db) return out;
    for (const auto& [name, value] : _db->Entries()) {
        if (name.rfind("request/", 0) != 0 || !std::holds_alternative<std::string>(value)) continue;
        nlohmann::json j = nlohmann::json::parse(std::get<std::string>(value), nullptr, false);
        // Text that does not parse gives a discarded value, which is no object either, and is
        // skipped.
        if (!j.is_object()) continue;
        out.push_back({j.value("method", ""), j.value("path", ""), j.value("query", "")});
    }
    return out;
}

// Returns a copy made under the lock, so the caller can read it while posts keep arriving.
std::vector<std::string> GamesApiPeer::Rejections() const {
    std::lock_guard lock(_dbMutex);
    return _rejections;
}

bool GamesApiPeer::Print(const std::filesystem::path& database, std::ostream& out, std::string& error) {
    // A mistyped path is reported here instead of being handed to the store.
    if (!std::filesystem::exists(database)) {
        error = database.string() + ": no such database";
        return false;
    }
    // This peer is never started: it opens no port and serves to read the store through Sessions.
    GamesApiPeer peer(database);
    if (!peer.OpenDatabase(error)) return false;
    for (const StoredSession& s : peer.Sessions()) out << s.body << '\n';
    return true;
}

}  // namespace peer
