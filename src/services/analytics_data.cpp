/*
 * Writes the analytics records as ordered JSON and checks that a body has exactly that form. The
 * to_json overloads nest: the app record pulls in the session, which pulls in attribution, games,
 * purchases and paid ads. CheckSessionShape walks the field tables in step with the body and
 * returns an empty string, or the path and reason of the first mismatch. Order counts on both
 * sides, so a new field must go to the same position in its serialiser and its table.
 */
#include "services/analytics_data.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace zorvan::kitbag {

using Json = nlohmann::ordered_json;

// Gives a double that prints as short as the float did. Widening 0.1f directly would write
// 0.10000000149011612; to_chars yields the shortest text that still identifies the float, "0.1",
// and reading that back as a double writes 0.1.
Json FloatNumber(float value) {
    // JSON has no NaN or infinity, and a null in their place would fail the number check below.
    if (!std::isfinite(value)) return 0.0;
    char text[32];
    // One byte is held back for the terminator that strtod needs, as to_chars writes none.
    auto [end, ec] = std::to_chars(text, text + sizeof text - 1, value);
    if (ec != std::errc()) return static_cast<double>(value);
    *end = '\0';
    return std::strtod(text, nullptr);
}

// The JSON library finds these overloads by argument type, so converting or assigning a record
// calls them. Each starts from a fresh object, and the keys are written in the order in which they
// are added.
void to_json(Json& j, const AdData& ad) {
    j = Json::object();
    j["revenue"] = FloatNumber(ad.revenue);
    j["country_code"] = ad.country_code;
    j["network_name"] = ad.network_name;
    j["ad_unit_id"] = ad.ad_unit_id;
    j["network_placement"] = ad.network_placement;
    j["placement"] = ad.placement;
    j["creative_id"] = ad.creative_id;
}

void to_json(Json& j, const GameData& g) {
    j = Json::object();
    j["level"] = g.level;
    j["score"] = FloatNumber(g.score);
    j["status"] = g.status;
    j["playtime"] = g.playtime;
}

void to_json(Json& j, const InAppData& p) {
    j = Json::object();
    j["id"] = p.id;
    j["price"] = FloatNumber(p.price);
    j["iso_country_code"] = p.iso_country_code;
}

void to_json(Json& j, const AttributionRecord& a) {
    j = Json::object();
    j["is_init"] = a.is_init;
    j["advertising_id"] = a.advertising_id;
    j["ad_network"] = a.ad_network;
    j["campaign_id"] = a.campaign_id;
    j["campaign_name"] = a.campaign_name;
    j["site_id"] = a.site_id;
    j["referrer"] = a.referrer;
    j["deferred_deeplink_url"] = a.deferred_deeplink_url;
    j["clicked_tenjin_link"] = a.clicked_tenjin_link;
    j["is_first_session"] = a.is_first_session;
}

namespace {
// Starts as an array, so an empty vector is written as [] and not as null, which the shape check
// would refuse.
template <class T> Json List(const std::vector<T>& items) {
    Json list = Json::array();
    for (const T& item : items) list.push_back(Json(item));
    return list;
}
}  // namespace

void to_json(Json& j, const SessionData& s) {
    j = Json::object();
    j["key"] = s.key;
    j["is_first"] = s.is_first;
    j["is_consent_flow_shown"] = s.is_consent_flow_shown;
    j["consent_flow_status"] = s.consent_flow_status;
    j["nb_start"] = s.nb_start;
    j["nb_win"] = s.nb_win;
    j["nb_lose"] = s.nb_lose;
    j["playtime"] = s.playtime;
    j["time_load"] = s.time_load;
    j["time_no_ads"] = s.time_no_ads;
    j["time_ads"] = s.time_ads;
    j["fps"] = s.fps;
    j["fps_no_ads"] = s.fps_no_ads;
    j["fps_ads"] = s.fps_ads;
    j["app_tracking_status"] = s.app_tracking_status;
    j["push_notif_status"] = s.push_notif_status;
    // Goes through the attribution overload above and becomes a nested object.
    j["tenjin"] = s.tenjin;
    j["bundleID"] = s.bundleID;
    j["mmp"] = s.mmp;
    j["mediation"] = s.mediation;
    j["installerName"] = s.installerName;
    // Begins as an object, so a session without events gives {} and still passes as a map of
    // counters.
    Json events = Json::object();
    for (const auto& [name, count] : s.events) events[name] = count;
    j["events"] = std::move(events);
    j["games"] = List(s.games);
    j["inApps"] = List(s.inApps);
    j["ads_interstitial"] = List(s.ads_interstitial);
    j["ads_rewarded"] = List(s.ads_rewarded);
    j["ads_banner"] = List(s.ads_banner);
}

void to_json(Json& j, const AppData& a) {
    j = Json::object();
    j["device_key"] = a.device_key;
    j["device_platform"] = a.device_platform;
    j["device_advertising_id"] = a.device_advertising_id;
    j["device_model"] = a.device_model;
    j["device_os_version"] = a.device_os_version;
    j["device_memory_size"] = a.device_memory_size;
    j["device_processor_count"] = a.device_processor_count;
    j["device_processor_frequency"] = a.device_processor_frequency;
    j["device_processor_type"] = a.device_processor_type;
    j["game_key"] = a.game_key;
    j["game_version"] = a.game_version;
    j["game_ab_testing"] = a.game_ab_testing;
    j["sdk_version"] = a.sdk_version;
    // An app record without a session is written with null; CheckSessionShape rejects such a body
    // with "/session: expected an object".
    j["session"] = a.session ? Json(*a.session) : Json(nullptr);
}

// ---- Shape check -------------------------------------------------------------------------------
// Written from the record's description, apart from the serialisers above, so that each checks
// the other.

namespace {

// Object has a fixed table of fields, while IntMap accepts whatever names come and checks only
// that the values are integers.
enum class Kind { Text, Int, Float, Bool, Object, List, IntMap };

// For Object and List, fields must be set: CheckValue dereferences it without a test. It points at
// another table, which has to outlive this one.
struct Field {
    const char* name;
    Kind kind;
    const std::vector<Field>* fields = nullptr;  // Object, or the elements of a List
};

// In this and the following tables the position of an entry is part of the check, not just its
// name.
const std::vector<Field> kAd = {{"revenue", Kind::Float},          {"country_code", Kind::Text},
                                {"network_name", Kind::Text},      {"ad_unit_id", Kind::Text},
                                {"network_placement", Kind::Text}, {"placement", Kind::Text},
                                {"creative_id", Kind::Text}};
const std::vector<Field> kGame = {
    {"level", Kind::Int}, {"score", Kind::Float}, {"status", Kind::Text}, {"playtime", Kind::Int}};
const std::vector<Field> kInApp = {{"id", Kind::Text}, {"price", Kind::Float}, {"iso_country_code", Kind::Text}};
const std::vector<Field> kAttribution = {
    {"is_init", Kind::Bool},         {"advertising_id", Kind::Text},        {"ad_network", Kind::Text},
    {"campaign_id", Kind::Text},     {"campaign_name", Kind::Text},         {"site_id", Kind::Text},
    {"referrer", Kind::Text},        {"deferred_deeplink_url", Kind::Text}, {"clicked_tenjin_link", Kind::Bool},
    {"is_first_session", Kind::Bool}};
// The nested tables are defined above because their addresses are taken here.
const std::vector<Field> kSession = {{"key", Kind::Text},
                                     {"is_first", Kind::Bool},
                                     {"is_consent_flow_shown", Kind::Bool},
                                     {"consent_flow_status", Kind::Int},
                                     {"nb_start", Kind::Int},
                                     {"nb_win", Kind::Int},
                                     {"nb_lose", Kind::Int},
                                     {"playtime", Kind::Int},
                                     {"time_load", Kind::Int},
                                     {"time_no_ads", Kind::Int},
                                     {"time_ads", Kind::Int},
                                     {"fps", Kind::Int},
                                     {"fps_no_ads", Kind::Int},
                                     {"fps_ads", Kind::Int},
                                     {"app_tracking_status", Kind::Text},
                                     {"push_notif_status", Kind::Text},
                                     {"tenjin", Kind::Object, &kAttribution},
                                     {"bundleID", Kind::Text},
                                     {"mmp", Kind::Text},
                                     {"mediation", Kind::Text},
                                     {"installerName", Kind::Text},
                                     {"events", Kind::IntMap},
                                     {"games", Kind::List, &kGame},
                                     {"inApps", Kind::List, &kInApp},
                                     {"ads_interstitial", Kind::List, &kAd},
                                     {"ads_rewarded", Kind::List, &kAd},
                                     {"ads_banner", Kind::List, &kAd}};
const std::vector<Field> kApp = {{"device_key", Kind::Text},
                                 {"device_platform", Kind::Int},
                                 {"device_advertising_id", Kind::Text},
                                 {"device_model", Kind::Text},
                                 {"device_os_version", Kind::Text},
                                 {"device_memory_size", Kind::Int},
                                 {"device_processor_count", Kind::Int},
                                 {"device_processor_frequency", Kind::Int},
                                 {"device_processor_type", Kind::Text},
                                 {"game_key", Kind::Text},
                                 {"game_version", Kind::Text},
                                 {"game_ab_testing", Kind::Text},
                                 {"sdk_version", Kind::Text},
                                 {"session", Kind::Object, &kSession}};

// Accepts only whole numbers stored as such: 2147483647 passes, 2147483648 and 3.0 don't. Unsigned
// values are tested first, since the library counts them as integers too and reading
// 18446744073709551615 as signed would give -1 and let it pass.
bool IsInt32(const Json& v) {
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= 2147483647u;
    if (v.is_number_integer()) {
        int64_t n = v.get<int64_t>();
        return n >= -2147483648LL && n <= 2147483647LL;
    }
    return false;
}

// Declared ahead because records and values check each other recursively.
std::string CheckRecord(const Json& value, const std::vector<Field>& fields, const std::string& path);

std::string CheckValue(const Json& v, const Field& f, const std::string& path) {
    switch (f.kind) {
        // Null is accepted for a text, but for no other kind.
        case Kind::Text: return v.is_string() || v.is_null() ? "" : path + ": expected a string";
        case Kind::Int: return IsInt32(v) ? "" : path + ": expected a 32-bit integer";
        // Integers count as well, so a price of 2 passes just like 2.0.
        case Kind::Float: return v.is_number() ? "" : path + ": expected a number";
        case Kind::Bool: return v.is_boolean() ? "" : path + ": expected true or false";
        case Kind::Object: return CheckRecord(v, *f.fields, path);
        case Kind::List: {
            if (!v.is_array()) return path + ": expected a list";
            for (size_t i = 0; i < v.size(); ++i) {
                // The index becomes part of the path, counted from zero: a bad score in the third
                // game is reported at /session/games/2/score.
                std::string why = CheckRecord(v[i], *f.fields, path + "/" + std::to_string(i));
                if (!why.empty()) return why;
            }
            return "";
        }
        case Kind::IntMap: {
            if (!v.is_object()) return path + ": expected an object of counters";
            for (const auto& [name, count] : v.items())
                if (!IsInt32(count)) return path + "/" + name + ": expected a 32-bit integer";
            return "";
        }
    }
    return "";
}

// Compares the body's fields with the table one by one and stops at the first difference. If a
// first game lacks "level" and starts with "score", the result is /session/games/0/score: expected
// the field "level" here.
std::string CheckRecord(const Json& value, const std::vector<Field>& fields, const std::string& path) {
    // The path is empty at the root, so "/" stands in for it in the message.
    if (!value.is_object()) return (path.empty() ? "/" : path) + ": expected an object";
    size_t i = 0;
    for (const auto& [name, v] : value.items()) {
        const std::string at = path + "/" + name;
        // Must come before the name test, which would otherwise read past the end of the table
        // when the body has extra fields.
        if (i >= fields.size()) return at + ": unexpected field";
        if (name != fields[i].name) return at + ": expected the field \"" + fields[i].name + "\" here";
        std::string why = CheckValue(v, fields[i], at);
        if (!why.empty()) return why;
        ++i;
    }
    // Reached when the body ends early with all earlier fields matching, so i is at the first
    // absent one.
    if (i < fields.size()) return path + "/" + fields[i].name + ": missing";
    return "";
}

}  // namespace

// Takes the ordered JSON type on purpose: a body whose keys had been sorted would fail on the
// order.
std::string CheckSessionShape(const Json& body) { return CheckRecord(body, kApp, ""); }

}  // namespace zorvan::kitbag
