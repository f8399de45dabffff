#pragma once
// The play-session record posted to the games API. Serialised as ordered JSON with exactly these
// field names in this order: the API (and our local peer) read them by name and check the order.
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "services/ad_data.h"
#include "services/mmp_base_manager.h"  // AttributionRecord, the session's `tenjin` field

namespace zorvan::kitbag {

enum class DevicePlatform : int { None = 0, Ios = 1, Android = 2 };

struct GameData {
    int level = 0;
    float score = 0;
    std::string status = "START";  // "START" while running, then "WIN" or "LOSE"
    int playtime = 0;  // milliseconds of game clock
};

struct InAppData {
    std::string id;
    float price = 0;
    std::string iso_country_code;
};

struct SessionData {
    std::string key;
    bool is_first = false;
    bool is_consent_flow_shown = false;
    int consent_flow_status = 0;
    int nb_start = 0;
    int nb_win = 0;
    int nb_lose = 0;
    int playtime = 0;
    int time_load = 0;
    int time_no_ads = 0;
    int time_ads = 0;
    int fps = 0;
    int fps_no_ads = 0;
    int fps_ads = 0;
    std::string app_tracking_status;
    std::string push_notif_status;
    AttributionRecord tenjin;
    std::string bundleID;
    std::string mmp;
    std::string mediation;
    std::string installerName;
    std::map<std::string, int> events;
    std::vector<GameData> games;
    std::vector<InAppData> inApps;
    std::vector<AdData> ads_interstitial;
    std::vector<AdData> ads_rewarded;
    std::vector<AdData> ads_banner;
};

struct AppData {
    std::string device_key;
    int device_platform = static_cast<int>(DevicePlatform::Android);
    std::string device_advertising_id;
    std::string device_model;
    std::string device_os_version;
    int device_memory_size = 0;
    int device_processor_count = 0;
    int device_processor_frequency = 0;
    std::string device_processor_type;
    std::string game_key;
    std::string game_version;
    std::string game_ab_testing;
    std::string sdk_version;
    std::optional<SessionData> session;  // none between sessions
};

// A float as the JSON number of its shortest decimal form (0.1f is written 0.1, not
// 0.100000001490116); a value that is not finite, which JSON cannot hold, is written 0.
nlohmann::ordered_json FloatNumber(float value);

void to_json(nlohmann::ordered_json& j, const GameData& g);
void to_json(nlohmann::ordered_json& j, const InAppData& p);
void to_json(nlohmann::ordered_json& j, const AttributionRecord& a);
void to_json(nlohmann::ordered_json& j, const SessionData& s);
void to_json(nlohmann::ordered_json& j, const AppData& a);

// The shape of a session post: field names, their order and the JSON type of each, nested records
// included. Empty when `body` is a well-formed AppData record with a session; else what is wrong
// first, with its JSON path ("/session/games/0/score: expected a number").
std::string CheckSessionShape(const nlohmann::ordered_json& body);

}  // namespace zorvan::kitbag
