/*
 * Builds games-API addresses and runs their HTTP requests through one client. Each send method
 * starts the transfer at once and, when it is given a callback, files that callback in _requests
 * under the client's id; otherwise it tells the client to forget the request. OnUpdate advances
 * the client and delivers results, so no callback runs inside a send call. Sending needs the
 * client made in OnCreate. The base override and HTTP options are static, shared by the whole
 * process and settable before a manager exists.
 */
#include "services/request_manager.h"

#include "engine/common/log.h"
#include "engine/platform/app_info.h"
#include "engine/reflection/type_registry.h"
#include "services/ab_testing_manager.h"
#include "services/zv_config.h"
#include "services/zv_data_manager.h"
#include "services/zv_manager.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(RequestManager, "RequestManager", engine::priority::kService);

namespace {

std::string& Override() {
    static std::string base;
    return base;
}

engine::HttpClient::Options& HttpOptions() {
    static engine::HttpClient::Options options;
    return options;
}

const ZVConfig* Config() {
    ZVManager* hub = BaseManager::zvManager();
    return hub ? hub->zvConfig.get() : nullptr;
}

}  // namespace

// A refused base leaves the earlier override in place, while an empty one skips the checks and
// clears it.
bool RequestManager::SetBaseOverride(const std::string& base) {
    if (!base.empty()) {
        bool scheme = base.rfind("http://", 0) == 0 || base.rfind("https://", 0) == 0;
        // The version and path are appended to the base, so a "?" or "#" in it would push them
        // into the query or fragment.
        bool clean = base.find_first_of(" \t\r\n?#") == std::string::npos;
        size_t hostStart = base.find("://") + 3;
        if (!scheme || !clean || hostStart >= base.size() || base[hostStart] == '/') return false;
    }
    Override() = base;
    return true;
}

const std::string& RequestManager::BaseOverride() { return Override(); }

void RequestManager::SetHttpOptions(const engine::HttpClient::Options& options) { HttpOptions() = options; }

std::string RequestManager::GetUrlEmptyStatic(const std::string& path, bool prod) {
    // The override wins over both configured addresses, even when `prod` is true. A base ending in
    // "/v" with VERSION 6 and path "player" ends in "/v6/player".
    const std::string& base = !Override().empty() ? Override() : (DEV_MODE && !prod ? URL_DEV : URL_PROD);
    return base + std::to_string(VERSION) + "/" + path;
}

std::string RequestManager::GetUrl(const std::string& path, const std::string& gets) const {
    using engine::PercentEncode;
    // Every pair brings its own leading "&", the first one included, so a non-empty `gets` must
    // start with "&" too or it would run into the advertising id.
    return GetUrlEmpty(path) + "?" + "&game_key=" + PercentEncode(GetGameKey()) +
        "&game_version=" + PercentEncode(GetGameVersion()) + "&game_ab_testing=" + PercentEncode(GetGameAbTesting()) +
        "&device_platform=" + "2" + "&device_key=" + PercentEncode(GetDeviceKey()) +
        "&device_advertising_id=" + PercentEncode(GetAdvertisingId()) + gets;
}

// Like the getters below that go through the hub, gives an empty string when a service is absent;
// the query then keeps the parameter with an empty value.
std::string RequestManager::GetDeviceKey() const {
    const ZVConfig* config = Config();
    return config ? config->deviceKey() : std::string();
}

std::string RequestManager::GetAdvertisingId() const {
    ZVManager* hub = zvManager();
    return hub && hub->dataManager ? hub->dataManager->GetAdvertisingId() : std::string();
}

std::string RequestManager::GetGameKey() const {
    const ZVConfig* config = Config();
    return config ? config->gameZvId : std::string();
}

std::string RequestManager::GetGameVersion() const { return engine::AppInfo::Version(); }

std::string RequestManager::GetGameAbTesting() const {
    ZVManager* hub = zvManager();
    return hub && hub->abTestingManager ? hub->abTestingManager->GetPlayerSample() : std::string();
}

void RequestManager::OnCreate() {
    if (ZVManager* hub = zvManager()) hub->requestManager = this;
    // The options stored so far are handed over here; SetHttpOptions itself only replaces the
    // stored value.
    _http = std::make_unique<engine::HttpClient>(HttpOptions());
    // The platform's advertising identifier would be asked for here; a desktop has none, so the
    // stored one (empty unless a phone build stored it) stays.
}

void RequestManager::OnDestroy() {
    // Drops the waiting callbacks without running them; a caller that needs its answer at quitting
    // must have FinishPending run first.
    _requests.clear();
    _http.reset();
    BaseManager::OnDestroy();
}

void RequestManager::Log(const std::string& line) const {
    const ZVConfig* config = Config();
    if (config && config->LogEnabled(ZVLogCategories::Requests)) engine::Log::Info("[Kitbag - Request] " + line);
}

void RequestManager::SendGet(const std::string& uri, OnComplete onComplete) {
    engine::HttpClient::Id id = _http->Get(uri);
    if (onComplete) {
        _requests.emplace(id, [cb = std::move(onComplete)](const engine::HttpResponse& r) {
            cb(r.ok() ? std::optional<std::string>(r.body) : std::nullopt);
        });
    } else {
        _http->Forget(id);
    }
    Log("[GET] " + uri);
}

// With a callback the work goes through SendPostWithResponse, which also writes the log line,
// hence the early return.
void RequestManager::SendPost(const std::string& uri, const std::string& data, OnComplete onComplete) {
    if (onComplete) {
        SendPostWithResponse(uri, data, [cb = std::move(onComplete)](const engine::HttpResponse& r) {
            cb(r.ok() ? std::optional<std::string>(r.body) : std::nullopt);
        });
        return;
    }
    _http->Forget(_http->Post(uri, data));
    Log("[POST] " + uri + " = " + data);
}

void RequestManager::SendPostWithResponse(const std::string& uri, const std::string& data, OnResponse onResponse) {
    engine::HttpClient::Id id = _http->Post(uri, data);
    if (onResponse) _requests.emplace(id, std::move(onResponse));
    else _http->Forget(id);
    Log("[POST] " + uri + " = " + data);
}

// A failed response is logged and still reaches the callback, which has to tell success from
// failure itself.
void RequestManager::Handle(engine::HttpResponse response, const OnResponse& callback) {
    if (!response.ok()) Log("[HttpClient][ERROR] " + response.url + " " + response.error);
    if (callback) callback(response);
}

void RequestManager::OnUpdate() {
    _http->Update();
    // In request order, the first finished one only: at most one callback per frame.
    for (auto it = _requests.begin(); it != _requests.end(); ++it) {
        std::optional<engine::HttpResponse> response = _http->Take(it->first);
        // An unfinished request does not hold back later ones: if 2 and 3 are done while 1 still
        // runs, 2 is delivered this frame and 3 on the next.
        if (!response) continue;
        // The callback is moved out and its entry erased before the call, because the callback may
        // send a new request and so change _requests.
        OnResponse callback = std::move(it->second);
        _requests.erase(it);
        Handle(std::move(*response), callback);
        return;
    }
}

void RequestManager::FinishPending(double seconds) {
    if (!_http) return;
    _http->Drain(seconds);
    for (auto it = _requests.begin(); it != _requests.end();) {
        std::optional<engine::HttpResponse> response = _http->Take(it->first);
        // Whatever is still unfinished after the drain keeps its entry and callback.
        if (!response) {
            ++it;
            continue;
        }
        OnResponse callback = std::move(it->second);
        // The iterator moves on before the callback runs; requests the callback adds to the map
        // leave it valid.
        it = _requests.erase(it);
        Handle(std::move(*response), callback);
    }
}

}  // namespace zorvan::kitbag
