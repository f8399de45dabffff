#pragma once
// Non-blocking HTTP requests on libcurl's multi interface. Nothing here waits: Update advances
// every transfer once (the frame loop calls it once per frame) and collects the finished ones,
// which the main thread then takes by id. A bounded number of transfers run at a time; the rest
// wait in a bounded queue. TLS peers and host names are always verified; redirects are not
// followed; only http and https are spoken.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/common/event.h"

namespace engine {

struct HttpResponse {
    uint64_t id = 0;
    std::string method;
    std::string url;
    long status = 0;  // HTTP status; 0 when no answer arrived
    std::string body;  // what the server sent (also for an HTTP error status)
    std::string error;  // empty on success: a transport error, or "HTTP <status>" outside 2xx
    double seconds = 0;  // from the request to its completion, wall clock
    bool ok() const { return error.empty(); }
};

struct HttpRequestInfo {
    uint64_t id = 0;
    std::string method;
    std::string url;
    std::string body;
};

// Every request made and every completion collected, by any client (the run journal listens).
struct HttpEvents {
    static Event<const HttpRequestInfo&>& Started();
    static Event<const HttpResponse&>& Completed();
};

// Every character outside the unreserved set (letters, digits, "-", ".", "_", "~") as %XX of its
// UTF-8 bytes, upper-case hex.
std::string PercentEncode(std::string_view value);

// Main thread only.
class HttpClient {
public:
    using Id = uint64_t;
    struct Options {
        long connectTimeoutMs = 5000;
        long totalTimeoutMs = 10000;
        size_t maxInFlight = 8;
        size_t maxQueued = 64;  // a request beyond this completes at once with an error
        size_t maxBodyBytes = 1 << 20;  // a larger answer is cut off and reported as an error
        long maxHostConnections = 4;  // idle keep-alive connections must not hold a small server's workers
        std::string caFile;  // extra CA bundle; empty: the system's
    };

    HttpClient();
    explicit HttpClient(Options options);
    ~HttpClient();  // transfers still running are abandoned (no completion is reported)
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    Id Get(std::string url);
    // A POST of `jsonBody` with "Content-Type: application/json".
    Id Post(std::string url, std::string jsonBody);

    // Advances every transfer without waiting, starts queued ones, collects finished ones.
    void Update();
    bool Finished(Id id) const { return _done.count(id) != 0; }
    // The response of a finished request, once; none while it runs or for an unknown id.
    std::optional<HttpResponse> Take(Id id);
    // The response of `id` is dropped when it arrives (requests nobody waits for).
    void Forget(Id id);
    // Lets transfers run for up to `seconds`, waiting on their sockets, until none is left
    // running or queued. For quitting only: it blocks.
    void Drain(double seconds);

    size_t inFlight() const { return _running.size(); }
    size_t queued() const { return _queue.size(); }
    size_t unclaimed() const { return _done.size(); }
    const Options& options() const { return _options; }

private:
    struct Transfer;
    Id Enqueue(std::string method, std::string url, std::string body);
    void StartQueued();
    void Start(std::unique_ptr<Transfer> transfer);
    void Complete(std::unique_ptr<Transfer> transfer, HttpResponse response);
    void CollectFinished();
    bool EnsureMulti();

    Options _options;
    void* _multi = nullptr;  // CURLM*, made for the first request
    bool _multiTried = false;
    Id _nextId = 1;
    std::deque<std::unique_ptr<Transfer>> _queue;
    std::map<void*, std::unique_ptr<Transfer>> _running;  // by CURL*
    std::map<Id, HttpResponse> _done;
    std::set<Id> _forgotten;
    std::deque<HttpResponse> _failedAtOnce;  // refused before any transfer: reported at the next Update
};

}  // namespace engine
