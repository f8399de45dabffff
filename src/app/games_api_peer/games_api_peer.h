#pragma once
// A local stand-in for the games API, for development and tests: accepts session posts and
// cross-promotion requests on 127.0.0.1, checks each session against the record's shape (names,
// order, types), keeps what it receives in SQLite and can print it. It can also misbehave on
// purpose (an error status, a stall, a garbage, truncated or reset answer) so that the game's
// handling of network faults can be tested against a real socket.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class SaveStore;
}
namespace httplib {
class Server;
}

namespace peer {

enum class Fault {
    None,  // answers as the API does
    Status500,  // "500 Internal Server Error" with a JSON body
    Stall,  // holds the request for stallSeconds before answering
    Garbage,  // 200 with a body that is not JSON
    Truncated,  // announces a longer body than it sends, then closes
    Reset,  // sends part of the answer, then resets the connection
};
// "none", "500", "stall", "garbage", "truncated", "reset"; false for another text.
bool ParseFault(const std::string& text, Fault& fault);

struct StoredSession {
    std::string key;
    std::string body;
};

struct StoredRequest {
    std::string method;
    std::string path;
    std::string query;
};

class GamesApiPeer {
public:
    // `database` empty: an in-memory database.
    explicit GamesApiPeer(std::filesystem::path database = {}, Fault fault = Fault::None);
    ~GamesApiPeer();  // stops
    GamesApiPeer(const GamesApiPeer&) = delete;
    GamesApiPeer& operator=(const GamesApiPeer&) = delete;

    // Listens on 127.0.0.1:`port` (0: any free port) in a thread of its own. False with `error`.
    bool Start(int port, std::string& error);
    void Stop();
    int port() const { return _port; }
    // "http://127.0.0.1:<port>/v": the base address the game's --games-api option takes.
    std::string base() const;

    void SetFault(Fault fault) { _fault = fault; }
    double stallSeconds = 10;

    std::vector<StoredSession> Sessions() const;
    std::vector<StoredRequest> Requests() const;
    // Session posts refused for their shape, with the reason.
    std::vector<std::string> Rejections() const;
    // Every stored session as one JSON line, oldest first.
    static bool Print(const std::filesystem::path& database, std::ostream& out, std::string& error);

private:
    bool OpenDatabase(std::string& error);
    void Routes();
    // The reset fault needs the raw socket, which the HTTP server keeps to itself: a plain
    // listener reads each request, sends part of an answer and resets the connection.
    bool StartResetListener(int port, std::string& error);
    void ResetLoop();
    int _resetSocket = -1;

    std::filesystem::path _database;
    std::atomic<Fault> _fault;
    // A SQLite key-value store: "session/<seq>" = body, "key/<session key>" = seq,
    // "request/<seq>" = {"method", "path", "query"}, "next" = the next seq. Guarded by _dbMutex:
    // the server answers from several threads.
    std::unique_ptr<engine::SaveStore> _db;
    mutable std::mutex _dbMutex;
    int NextSeq();
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
    std::mutex _stallMutex;
    std::condition_variable _stallWake;
    bool _stopping = false;
    std::vector<std::string> _rejections;
};

}  // namespace peer
