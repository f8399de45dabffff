/*
 * Carries HTTP requests through libcurl's multi interface, one step per call of Update. Get and
 * Post both go through Enqueue, which hands out an id and parks a Transfer in _queue; Update moves
 * it to _running, lets libcurl work on it and turns the finished one into an HttpResponse in
 * _done, where Take finds it. Nothing progresses between calls, so a caller must keep calling
 * Update or Drain for a response to appear.
 */
#include "engine/platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "engine/common/log.h"
#include "engine/platform/app_info.h"

namespace engine {

namespace {

// Seconds on the steady clock, whose zero is arbitrary: use differences between two calls. A
// change of the system time does not disturb them.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

Event<const HttpRequestInfo&>& HttpEvents::Started() {
    static Event<const HttpRequestInfo&> event;
    return event;
}

Event<const HttpResponse&>& HttpEvents::Completed() {
    static Event<const HttpResponse&> event;
    return event;
}

// "/", "?" and "&" are escaped too, so pass one path segment or query value, not a whole URL. For
// example "/" is 0x2F: the high half gives "2" and the low half, 15, gives "F", making %2F.
std::string PercentEncode(std::string_view value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// libcurl keeps raw pointers into this object (request body, error text, header list, the
// callback's user pointer), so it lives on the heap and must not be freed while its easy handle is
// in use.
struct HttpClient::Transfer {
    HttpResponse response;
    std::string requestBody;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    size_t maxBody = 0;
    bool tooLarge = false;
    double started = 0;

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    static size_t OnData(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        // A chunk is kept whole or refused whole: with a limit of 1000 and 900 bytes held, a chunk
        // of 100 fits and one of 101 ends the transfer, leaving the 900 in the body.
        if (t->response.body.size() + n > t->maxBody) {
            t->tooLarge = true;
            return 0;  // makes libcurl stop the transfer with a write error
        }
        t->response.body.append(data, n);
        return n;
    }
};

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options) : _options(std::move(options)) {}

bool HttpClient::EnsureMulti() {
    // Made for the first request: libcurl's set-up (its TLS library's with it) costs milliseconds
    // and megabytes of memory a run that asks nothing never needs.
    if (_multi || _multiTried) return _multi != nullptr;
    // Set before the attempt, so a failure is logged once and not retried.
    _multiTried = true;
    GlobalInit();
    CURLM* multi = curl_multi_init();
    if (multi) {
        curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, _options.maxHostConnections);
    } else {
        Log::Error("HTTP: the transfer engine could not be created; every request will fail");
    }
    _multi = multi;
    return _multi != nullptr;
}

HttpClient::~HttpClient() {
    auto* multi = static_cast<CURLM*>(_multi);
    // Easy handles must leave the multi handle before they are cleaned up, which _running.clear()
    // does through ~Transfer; the multi handle goes last.
    for (auto& [easy, transfer] : _running) curl_multi_remove_handle(multi, static_cast<CURL*>(easy));
    _running.clear();
    if (multi) curl_multi_cleanup(multi);
}

HttpClient::Id HttpClient::Get(std::string url) { return Enqueue("GET", std::move(url), {}); }

HttpClient::Id HttpClient::Post(std::string url, std::string jsonBody) {
    return Enqueue("POST", std::move(url), std::move(jsonBody));
}

HttpClient::Id HttpClient::Enqueue(std::string method, std::string url, std::string body) {
    auto t = std::make_unique<Transfer>();
    t->response.id = _nextId++;
    t->response.method = std::move(method);
    t->response.url = std::move(url);
    t->requestBody = std::move(body);
    // The clock starts here, so the reported seconds include the wait in the queue, while
    // libcurl's timeouts set in Start do not.
    t->started = Now();
    Id id = t->response.id;
    HttpEvents::Started().Invoke(HttpRequestInfo{id, t->response.method, t->response.url, t->requestBody});
    // Requests leave the queue in Update, not here, so a burst between two updates is bounded by
    // maxQueued even when no transfer runs: with 64, the 65th is refused.
    if (_queue.size() >= _options.maxQueued) {
        // Reported at the next Update like any other completion, never inside this call.
        HttpResponse r = t->response;
        r.error = "too many requests waiting (" + std::to_string(_options.maxQueued) + ")";
        _failedAtOnce.push_back(std::move(r));
        return id;
    }
    _queue.push_back(std::move(t));
    return id;
}

void HttpClient::StartQueued() {
    while (!_queue.empty() && _running.size() < _options.maxInFlight) {
        std::unique_ptr<Transfer> t = std::move(_queue.front());
        _queue.pop_front();
        Start(std::move(t));
    }
}

void HttpClient::Start(std::unique_ptr<Transfer> t) {
    auto* multi = static_cast<CURLM*>(_multi);
    t->easy = multi ? curl_easy_init() : nullptr;
    if (!t->easy) {
        HttpResponse r = t->response;
        r.error = "the request could not be created";
        Complete(std::move(t), std::move(r));
        return;
    }
    CURL* e = t->easy;
    t->maxBody = _options.maxBodyBytes;
    curl_easy_setopt(e, CURLOPT_URL, t->response.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!_options.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, _options.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, _options.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, _options.totalTimeoutMs);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    static const std::string agent = "slopeshift/" + AppInfo::Version();
    curl_easy_setopt(e, CURLOPT_USERAGENT, agent.c_str());
    if (t->response.method == "POST") {
        t->headers = curl_slist_append(t->headers, "Content-Type: application/json");
        // No "Expect: 100-continue" round trip for larger bodies.
        t->headers = curl_slist_append(t->headers, "Expect:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // libcurl does not copy this data; requestBody must stay unchanged until the transfer is
        // over. The explicit size lets the body contain zero bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->requestBody.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->requestBody.size()));
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
        HttpResponse r = t->response;
        r.error = "the request could not be started";
        Complete(std::move(t), std::move(r));
        return;
    }
    _running.emplace(e, std::move(t));
}

// The response is passed separately because the Transfer, with its libcurl handle, is released
// before listeners run. Listeners hear of forgotten requests as well, and the response enters
// _done after them, so Take inside a Completed handler finds nothing yet.
void HttpClient::Complete(std::unique_ptr<Transfer> t, HttpResponse response) {
    response.seconds = Now() - t->started;
    t.reset();
    HttpEvents::Completed().Invoke(response);
    if (_forgotten.erase(response.id)) return;
    Id id = response.id;
    _done.emplace(id, std::move(response));
}

void HttpClient::CollectFinished() {
    auto* multi = static_cast<CURLM*>(_multi);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* e = msg->easy_handle;
        // Copied now because msg is no longer valid once the handle is removed.
        CURLcode code = msg->data.result;
        curl_multi_remove_handle(multi, e);
        auto it = _running.find(e);
        if (it == _running.end()) continue;
        std::unique_ptr<Transfer> t = std::move(it->second);
        _running.erase(it);
        HttpResponse r = std::move(t->response);
        // Needs the easy handle, so it comes before Complete destroys t. It stays 0 when no answer
        // arrived.
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &r.status);
        if (code != CURLE_OK) {
            // OnData's refusal arrives as a plain write error, so the flag supplies the real
            // cause.
            if (t->tooLarge) {
                r.error = "answer larger than " + std::to_string(t->maxBody) + " bytes";
            } else {
                r.error = curl_easy_strerror(code);
                if (t->errorText[0]) r.error += std::string(": ") + t->errorText;
            }
        } else if (r.status < 200 || r.status > 299) {
            r.error = "HTTP " + std::to_string(r.status);
        }
        Complete(std::move(t), std::move(r));
    }
}

void HttpClient::Update() {
    // Refusals come before the early return because they need neither the transfer engine nor a
    // queued request.
    while (!_failedAtOnce.empty()) {
        HttpResponse r = std::move(_failedAtOnce.front());
        _failedAtOnce.pop_front();
        HttpEvents::Completed().Invoke(r);
        if (!_forgotten.erase(r.id)) _done.emplace(r.id, std::move(r));
    }
    if (_queue.empty() && _running.empty()) return;
    if (!EnsureMulti()) {
        // No transfer engine: everything queued fails.
        while (!_queue.empty()) {
            std::unique_ptr<Transfer> t = std::move(_queue.front());
            _queue.pop_front();
            HttpResponse r = t->response;
            r.error = "HTTP is unavailable";
            Complete(std::move(t), std::move(r));
        }
        return;
    }
    StartQueued();
    if (_running.empty()) return;
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(_multi), &running);
    CollectFinished();
    // Slots freed this frame start their queued requests at once (they run from the next frame).
    StartQueued();
}

std::optional<HttpResponse> HttpClient::Take(Id id) {
    auto it = _done.find(id);
    if (it == _done.end()) return std::nullopt;
    HttpResponse r = std::move(it->second);
    _done.erase(it);
    return r;
}

// A response already in _done is dropped at once; otherwise the id is remembered until Complete or
// Update meets it. Ids not handed out yet are ignored, as they would drop a future request's
// response.
void HttpClient::Forget(Id id) {
    if (_done.erase(id)) return;
    if (id < _nextId) _forgotten.insert(id);
}

void HttpClient::Drain(double seconds) {
    const double deadline = Now() + seconds;
    for (;;) {
        Update();
        if ((_running.empty() && _queue.empty()) || !_multi) return;
        double left = deadline - Now();
        if (left <= 0) return;
        // At most 21 ms a round, so the deadline is checked often; with 0.0004 s left the cast
        // gives 0 and the added 1 avoids a busy loop.
        int waitMs = static_cast<int>(std::min(left * 1000.0, 20.0)) + 1;
        curl_multi_poll(static_cast<CURLM*>(_multi), nullptr, 0, waitMs, nullptr);
    }
}

}  // namespace engine
