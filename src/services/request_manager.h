#pragma once
// Builds every address of the games API and runs its requests. Requests advance once per frame;
// at most one finished request is handed to its callback per frame, in the order they were made.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/http_client.h"
#include "services/base_manager.h"

namespace zorvan::kitbag {

class RequestManager : public BaseManager {
public:
    // The games API's base addresses, to which the version number and a path are appended.
    static inline std::string URL_PROD = "https://games-api.zorvan.example/v";
    // Our local games-API peer (scripts/games-api-peer.sh).
    static inline std::string URL_DEV = "http://127.0.0.1:3000/v";
    static constexpr int VERSION = 6;
    static inline bool DEV_MODE = false;

    // The response text, or none when the request failed (network error, or HTTP outside 2xx).
    using OnComplete = std::function<void(const std::optional<std::string>&)>;
    // The whole response, for callers that need the status.
    using OnResponse = std::function<void(const engine::HttpResponse&)>;

    // Every games-API request goes to `base` (the part before the version number) instead of the
    // configured address; empty restores the configured one. False when `base` is not an http or
    // https address.
    static bool SetBaseOverride(const std::string& base);
    static const std::string& BaseOverride();

    static std::string GetUrlEmptyStatic(const std::string& path, bool prod);
    std::string GetUrlEmpty(const std::string& path) const { return GetUrlEmptyStatic(path, false); }
    // The address of `path` with the common query; every value is percent-encoded. `gets` is
    // appended as it is: its values must be encoded by whoever builds it.
    std::string GetUrl(const std::string& path, const std::string& gets = "") const;

    void SendGet(const std::string& uri, OnComplete onComplete = {});
    void SendPost(const std::string& uri, const std::string& data, OnComplete onComplete = {});
    void SendPostWithResponse(const std::string& uri, const std::string& data, OnResponse onResponse);

    std::string GetDeviceKey() const;
    std::string GetAdvertisingId() const;
    std::string GetGameKey() const;
    std::string GetGameVersion() const;
    std::string GetGameAbTesting() const;
    int GetPlatform() const { return 2; }
    int GetDevicePlatform() const { return 2; }
    std::string GetDeviceAdvertisingId() const { return GetAdvertisingId(); }

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

    // Lets requests in flight run for up to `seconds` (blocking) and hands every one that
    // finished to its callback. For quitting.
    void FinishPending(double seconds);

    engine::HttpClient& http() { return *_http; }
    // Requests whose callback has not run yet.
    size_t waiting() const { return _requests.size(); }
    // Timeouts and limits of the transfers (tests shorten them).
    static void SetHttpOptions(const engine::HttpClient::Options& options);

private:
    void Log(const std::string& line) const;
    void Handle(engine::HttpResponse response, const OnResponse& callback);

    std::unique_ptr<engine::HttpClient> _http;
    std::map<engine::HttpClient::Id, OnResponse> _requests;
};

}  // namespace zorvan::kitbag
