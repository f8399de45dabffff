/*
 * Builds the cross-promotion requests, sends them through the hub's request manager and turns the
 * reply into an AdJson. The request, display and click calls all take their address from GetUrl,
 * which adds the identifiers held in `current`. These methods read `current` but do not set it, so
 * the code that shows an advertisement has to fill it before reporting the display or the click.
 */
#include "services/utils_ads.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/common/log.h"
#include "engine/platform/http_client.h"
#include "engine/reflection/type_registry.h"
#include "services/request_manager.h"
#include "services/zv_config.h"
#include "services/zv_manager.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(UtilsAds, "UtilsAds", engine::priority::kService);

void UtilsAds::OnCreate() {
    if (ZVManager* hub = zvManager()) hub->utilsAds = this;
}

std::string UtilsAds::GetUrl(const std::string& action) const {
    ZVManager* hub = zvManager();
    RequestManager* requests = hub ? hub->requestManager.get() : nullptr;
    // Without a hub or a request manager the address is an empty string.
    if (!requests) return {};
    std::string gets;
    if (current) {
        using engine::PercentEncode;
        gets = "&ads_game_key=" + PercentEncode(current->game_key) +
            "&ads_game_id=" + PercentEncode(std::to_string(current->game_id)) +
            "&ads_device_id=" + PercentEncode(std::to_string(current->device_id)) +
            "&ads_video_id=" + PercentEncode(std::to_string(current->video_id));
    }
    return requests->GetUrl("ads/" + action, gets);
}

namespace {

// Whether brackets nest deeper than `limit` (outside strings): such text is refused before the
// parser and the value's copies recurse into it.
bool NestsDeeperThan(const std::string& text, int limit) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped unexamined, so an escaped quote does not
            // end the string and brackets behind it are still ignored.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 16, the seventeenth bracket open at once ends the scan. Bracket
            // kinds are not matched and depth may go below zero; the parser rejects such text
            // itself.
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace

std::optional<AdJson> UtilsAds::ParseAd(const std::string& text) {
    // Too deep a text becomes a null value, and malformed text a discarded one, because the last
    // argument turns parser exceptions off. Neither is an object, so both fail the check below.
    nlohmann::json j = NestsDeeperThan(text, 16) ? nlohmann::json() : nlohmann::json::parse(text, nullptr, false);
    // A missing or null field is accepted and leaves the AdJson default in place; only a wrong
    // type fails. So "{}" gives a record of empty strings and zeros.
    auto text_of = [&](const char* name, std::string& out) {
        if (!j.contains(name) || j[name].is_null()) return true;
        if (!j[name].is_string()) return false;
        out = j[name].get<std::string>();
        return true;
    };
    auto int_of = [&](const char* name, int& out) {
        if (!j.contains(name) || j[name].is_null()) return true;
        const auto& v = j[name];
        if (!v.is_number_integer()) return false;
        // Unsigned values are capped before the cast: 18446744073709551615 would otherwise turn
        // into -1 and pass the range test. Capped, it is above INT32_MAX and is refused.
        int64_t n = v.is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), INT64_MAX))
                                           : v.get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) return false;
        out = static_cast<int>(n);
        return true;
    };
    AdJson ad;
    // The object test has to come first: on an array contains() is false for each name, and the
    // array would pass as an empty advertisement.
    bool ok = j.is_object() && text_of("game_key", ad.game_key) && int_of("game_id", ad.game_id) &&
        int_of("video_id", ad.video_id) && int_of("device_id", ad.device_id) && text_of("link", ad.link) &&
        text_of("video", ad.video) && text_of("name", ad.name);
    if (!ok) {
        engine::Log::Warning("[Kitbag] cross-promotion answer is not an advertisement: " + text.substr(0, 120));
        return std::nullopt;
    }
    return ad;
}

void UtilsAds::RequestAd(OnAd callback) {
    ZVManager* hub = zvManager();
    const ZVConfig* config = hub ? hub->zvConfig.get() : nullptr;
    // Returns without calling the callback, so a caller must not count on an answer.
    if (!config || config->gameZvId.empty() || !hub->requestManager) return;
    // The handler captures the callback but not this object; ParseAd is static, so a late reply
    // does not need the component.
    hub->requestManager->SendGet(GetUrl("request"), [cb = std::move(callback)](const std::optional<std::string>& text) {
        if (!cb) return;
        cb(text ? ParseAd(*text) : std::nullopt);
    });
}

void UtilsAds::DisplayAd() {
    ZVManager* hub = zvManager();
    if (hub && hub->requestManager) hub->requestManager->SendGet(GetUrl("display"));
}

void UtilsAds::ClickAd() {
    ZVManager* hub = zvManager();
    if (hub && hub->requestManager) hub->requestManager->SendGet(GetUrl("click"));
}

}  // namespace zorvan::kitbag
