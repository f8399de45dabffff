/*
 * Measures one play session at a time and turns it into a JSON body that is stored until the games
 * API answers for it. OnStart fills the device and game fields and opens a session; OnUpdate sums
 * frame times, while game and event calls fill the record GetSession returns. SessionEnd completes
 * that record, serialises it, clears it and, with consent, keeps the body before posting it. The
 * reply reaches OnPosted, which forgets the kept copy or leaves it for ResendPending. The session
 * key ties together the kept copy, the set of posts in flight and the reply.
 */
#include "services/analytics_manager.h"

#include <climits>
#include <cmath>

#include "engine/common/log.h"
#include "engine/platform/app_info.h"
#include "engine/platform/device_info.h"
#include "engine/platform/http_client.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "services/ab_testing_manager.h"
#include "services/ads_manager.h"
#include "services/mmp_manager.h"
#include "services/push_notification_manager.h"
#include "services/request_manager.h"
#include "services/zv_config.h"
#include "services/zv_data_manager.h"
#include "services/zv_manager.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(AnalyticsManager, "AnalyticsManager", engine::priority::kService);

using Json = nlohmann::ordered_json;

namespace {

// Sixteen random bytes become 32 lowercase hex digits, high half of each byte first. The result
// identifies the session in the kept list and in _posting, so two sessions must not share one.
std::string NewGuid(engine::Random& random) {
    static const char* hex = "0123456789abcdef";
    unsigned char bytes[16];
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(random.Range(0, 256));
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4: random
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    std::string out;
    for (int i = 0; i < 16; ++i) {
        // Dashes go before bytes 4, 6, 8 and 10, which gives digit groups of 8-4-4-4-12, 36
        // characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 15];
    }
    return out;
}

// A whole double as an int; not finite or out of range gives the minimum (a plain conversion
// would be undefined).
int ToInt(double whole) {
    if (!std::isfinite(whole) || whole < static_cast<double>(INT_MIN) || whole > static_cast<double>(INT_MAX))
        return INT_MIN;
    return static_cast<int>(whole);
}

// The default rounding mode takes halves to even.
int RoundHalfEven(double value) { return ToInt(std::nearbyint(value)); }

}  // namespace

// 1.2345 s is 1234.5 ms and gives 1234. An int holds about 24.8 days of milliseconds; a longer
// time gives INT_MIN.
int AnalyticsManager::ToMilliseconds(double seconds) { return ToInt(std::trunc(seconds * 1000.0)); }

int AnalyticsManager::Rate(int frames, double seconds) {
    // Without this guard 0 / 0 would be NaN and come out of ToInt as INT_MIN. Otherwise 5 frames
    // in 2 s are 2.5 and give 2, while 7 frames in 2 s are 3.5 and give 4.
    if (frames == 0 || seconds == 0) return 0;
    return RoundHalfEven(static_cast<double>(frames) / seconds);
}

double AnalyticsManager::Now() const { return scene() ? scene()->time.time : 0.0; }

void AnalyticsManager::OnCreate() {
    if (ZVManager* hub = zvManager()) hub->analyticsManager = this;
}

void AnalyticsManager::OnStart() {
    ZVManager* hub = zvManager();
    RequestManager* requests = hub ? hub->requestManager.get() : nullptr;
    _appData = AppData{};
    _appData.device_key = requests ? requests->GetDeviceKey() : std::string();
    _appData.device_platform = static_cast<int>(DevicePlatform::Android);
    _appData.device_advertising_id = requests ? requests->GetAdvertisingId() : std::string();
    _appData.device_model = engine::DeviceInfo::Model();
    _appData.device_os_version = engine::DeviceInfo::OperatingSystem();
    _appData.device_memory_size = engine::DeviceInfo::MemoryMB();
    _appData.device_processor_count = engine::DeviceInfo::ProcessorCount();
    _appData.device_processor_frequency = engine::DeviceInfo::ProcessorFrequencyMHz();
    _appData.device_processor_type = engine::DeviceInfo::ProcessorType();
    _appData.game_key = requests ? requests->GetGameKey() : std::string();
    _appData.game_version = engine::AppInfo::Version();
    _appData.game_ab_testing = hub && hub->abTestingManager ? hub->abTestingManager->GetPlayerSample() : std::string();
    _appData.sdk_version = ZVConfig::VERSION;
    // Opened only now, because assigning the fresh AppData above would discard a session opened
    // earlier in this method.
    SessionStart();
    _onStart = true;
    // No consent dialog runs in this build: the stored choice is the player's answer.
    if (hub && hub->mmpManager) hub->mmpManager->SetConsent(Consent());
    ResendPending();
}

void AnalyticsManager::OnUpdate() {
    const float dt = scene()->time.unscaledDeltaTime;
    // The first TIME_LOAD_NB frames count as loading time only, so slow start-up frames do not
    // lower the frame rates.
    if (_timeNb < TIME_LOAD_NB) {
        _timeLoad += dt;
        ++_timeNb;
        return;
    }
    if (_skipNextFrame) {
        // The first frame after a resume may span the pause (or have been capped): it is left
        // out of every sum instead of subtracting a wall-clock guess afterwards.
        _skipNextFrame = false;
        return;
    }
    ZVManager* hub = zvManager();
    bool ads = hub && hub->adsManager && hub->adsManager->IsInterstitialOrRewardedVisible();
    if (ads) {
        _fpsAdsTime += dt;
        ++_fpsAdsNb;
    } else {
        _fpsNoAdsTime += dt;
        ++_fpsNoAdsNb;
    }
}

void AnalyticsManager::OnPause(bool paused) {
    if (!_onStart) return;
    if (paused) {
        SessionEnd();
    } else {
        SessionStart();
        _skipNextFrame = true;
        ResendPending();
    }
}

void AnalyticsManager::OnQuit() {
    // The base call sets isQuitting, so a later OnDestroy skips OnDestroyNotQuitting. SessionEnd
    // does nothing if a pause has already closed the session; FinishPending still matters then, as
    // that session's post may be in flight.
    BaseManager::OnQuit();
    SessionEnd();
    ZVManager* hub = zvManager();
    if (hub && hub->requestManager) hub->requestManager->FinishPending(QUIT_GRACE_SECONDS);
}

void AnalyticsManager::SessionStart() {
    if (HasSession()) return;
    GetSession();
}

SessionData& AnalyticsManager::GetSession() {
    // The reference points into _appData and is good only until SessionEnd resets the session, so
    // fetch it anew for each use.
    if (_appData.session) return *_appData.session;
    SessionData s;
    _sessionPlaytime = Now();
    engine::Random fallback;
    s.key = NewGuid(scene() ? scene()->random : fallback);
    s.bundleID = engine::AppInfo::Identifier();
    ZVManager* hub = zvManager();
    const ZVConfig* config = hub ? hub->zvConfig.get() : nullptr;
    s.mmp = config && config->MmpAdjust ? "ADJUST" : (config && config->MmpTenjin ? "TENJIN" : "");
    s.mediation = "APPLOVIN";
    s.installerName = engine::AppInfo::InstallerName();
    if (hub && hub->mmpManager) s.tenjin = hub->mmpManager->GetAttributionRecord();
    _appData.session = std::move(s);
    DebugSession();
    return *_appData.session;
}

void AnalyticsManager::OnGameStarted(int level) {
    SessionData& s = GetSession();
    // A game started while another is open gives the older one its time so far and leaves it
    // marked "START". This must come before _gamePlaytime takes the new start time.
    if (_gameD >= 0 && _gameD < static_cast<int>(s.games.size())) s.games[_gameD].playtime = GetPlaytime(_gamePlaytime);
    GameData game;
    game.status = "START";
    game.level = level;
    _gamePlaytime = Now();
    s.games.push_back(game);
    // An index rather than a pointer, since a later push_back may move the records.
    _gameD = static_cast<int>(s.games.size()) - 1;
    s.nb_start += 1;
    DebugSession();
}

void AnalyticsManager::OnGameFinished(bool win, float score) {
    // SessionEnd sets _gameD to -1, so a game cut off by a pause changes nothing when it finishes
    // after the resume; nor does a second finish of the same game.
    if (!HasSession() || _gameD < 0 || _gameD >= static_cast<int>(_appData.session->games.size())) return;
    SessionData& s = *_appData.session;
    GameData& game = s.games[_gameD];
    game.score = score;
    game.playtime = GetPlaytime(_gamePlaytime);
    // nb_start counts games begun but not finished: three starts, one win and one loss leave 1.
    s.nb_start -= 1;
    if (win) {
        game.status = "WIN";
        s.nb_win += 1;
    } else {
        game.status = "LOSE";
        s.nb_lose += 1;
    }
    _gameD = -1;
    DebugSession();
}

void AnalyticsManager::AddEvent(const std::string& key, int amount) {
    // A key seen for the first time starts from 0, and a call between sessions opens a new one.
    GetSession().events[key] += amount;
    DebugSession();
}

void AnalyticsManager::AddCustomEvent(int key, int amount) {
    if (key < 0 || key > 15) return;
    AddEvent("custom_event_" + std::to_string(key), amount);
}

// Total frames over total time, not the mean of the two rates: 600 frames in 10 s and 60 in 2 s
// give 660 / 12 = 55, where the mean of 60 and 30 would be 45.
int AnalyticsManager::GetFps() const { return Rate(_fpsNoAdsNb + _fpsAdsNb, _fpsNoAdsTime + _fpsAdsTime); }
int AnalyticsManager::GetFpsAds() const { return Rate(_fpsAdsNb, _fpsAdsTime); }
int AnalyticsManager::GetFpsNoAds() const { return Rate(_fpsNoAdsNb, _fpsNoAdsTime); }

int AnalyticsManager::GetPlaytime(double t) const { return ToMilliseconds(Now() - t); }

// Text that is not valid UTF-8 (a device name, an ad network's label) is written with U+FFFD in
// its place rather than failing the whole record.
std::string AnalyticsManager::GetSessionJson() const {
    return _appData.session ? Json(*_appData.session).dump(-1, ' ', false, Json::error_handler_t::replace) : "null";
}

std::string AnalyticsManager::GetAppJson() const {
    return Json(_appData).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string AnalyticsManager::GetUrlEmpty(const std::string& action) const {
    return RequestManager::GetUrlEmptyStatic("analytics/" + action, false);
}

void AnalyticsManager::DebugSession() const {
    if (SHOW_DEBUG) engine::Log::Info("DebugSession " + GetSessionJson());
}

bool AnalyticsManager::Consent() const {
    ZVManager* hub = zvManager();
    return hub && hub->dataManager ? hub->dataManager->GetGdprAnalytics() : true;
}

void AnalyticsManager::SessionEnd() {
    if (!HasSession()) return;
    ZVManager* hub = zvManager();
    RequestManager* requests = hub ? hub->requestManager.get() : nullptr;
    SessionData& s = *_appData.session;
    if (requests) _appData.device_advertising_id = requests->GetAdvertisingId();
    s.is_first = hub && hub->IsFirstTimeAppLaunched();
    if (hub && hub->adsManager) {
        s.is_consent_flow_shown = hub->adsManager->isConsentFlowShown;
        s.consent_flow_status = hub->adsManager->consentFlowStatus;
    }
    // Playtimes are in milliseconds, while the time_ fields below are whole seconds: 12.5 s of
    // loading is written as 12.
    s.playtime = GetPlaytime(_sessionPlaytime);
    s.time_load = RoundHalfEven(_timeLoad);
    s.time_ads = RoundHalfEven(_fpsAdsTime);
    s.time_no_ads = RoundHalfEven(_fpsNoAdsTime);
    s.fps = GetFps();
    s.fps_ads = GetFpsAds();
    s.fps_no_ads = GetFpsNoAds();
    s.app_tracking_status = "";
    auto* push = hub ? dynamic_cast<PushNotificationManager*>(hub->pushNotificationManager.get()) : nullptr;
    s.push_notif_status = push ? push->GetStatus() : "";
    // A game still running has playtime 0 until now; it is posted with its time so far and the
    // status "START".
    if (!s.games.empty() && s.games.back().playtime == 0) s.games.back().playtime = GetPlaytime(_gamePlaytime);
    DebugSession();

    // `s` refers into the session that reset() destroys, so the key is copied first. The body must
    // also be built before the reset, or it would carry no session.
    const std::string key = s.key;
    const std::string body = GetAppJson();
    _appData.session.reset();
    _gameD = -1;
    if (!Consent()) {
        engine::Log::Info("[Kitbag] analytics consent refused: session " + key + " measured, not sent");
        return;
    }
    // Kept before it is sent: a crash or a failed post leaves it for the next start.
    Keep(key, body);
    Post(key, body);
}

// ---- Sessions kept until the games API acknowledges them ---------------------------------------

std::vector<AnalyticsManager::Pending> AnalyticsManager::LoadPending() const {
    std::vector<Pending> pending;
    ZVManager* hub = zvManager();
    if (!hub || !hub->dataManager) return pending;
    std::string text = hub->dataManager->GetString(PENDING_SESSIONS, "[]");
    // With exceptions off, bad text parses to a discarded value, which is_array() rejects; the
    // next Keep then builds on an empty list.
    Json list = Json::parse(text, nullptr, false);
    if (!list.is_array()) {
        engine::Log::Error("[Kitbag] kept sessions are unreadable and were dropped");
        return pending;
    }
    for (const Json& item : list)
        if (item.is_object() && item.contains("key") && item["key"].is_string() && item.contains("body") &&
            item["body"].is_string())
            pending.push_back({item["key"].get<std::string>(), item["body"].get<std::string>()});
    return pending;
}

void AnalyticsManager::SavePending(const std::vector<Pending>& pending) {
    ZVManager* hub = zvManager();
    if (!hub || !hub->dataManager) return;
    if (pending.empty()) {
        hub->dataManager->DeleteKey(PENDING_SESSIONS);
        return;
    }
    Json list = Json::array();
    for (const Pending& p : pending) list.push_back(Json{{"key", p.key}, {"body", p.body}});
    // This dump throws on invalid UTF-8, but the bodies come from GetAppJson, which has already
    // replaced it.
    hub->dataManager->SetString(PENDING_SESSIONS, list.dump());
}

size_t AnalyticsManager::pendingCount() const { return LoadPending().size(); }

void AnalyticsManager::Keep(const std::string& key, const std::string& body) {
    std::vector<Pending> pending = LoadPending();
    for (const Pending& p : pending)
        if (p.key == key) return;
    pending.push_back({key, body});
    // Entries run from oldest to newest, so the front goes first: a 21st session pushes out the
    // 1st.
    while (pending.size() > MAX_PENDING_SESSIONS) {
        engine::Log::Warning("[Kitbag] session " + pending.front().key + " dropped: more than " +
                             std::to_string(MAX_PENDING_SESSIONS) + " sessions wait to be sent");
        pending.erase(pending.begin());
    }
    SavePending(pending);
}

// The list is read afresh, so sessions kept while this post was in flight survive the save; a key
// already dropped changes nothing.
void AnalyticsManager::Forget(const std::string& key) {
    std::vector<Pending> pending = LoadPending();
    size_t before = pending.size();
    std::erase_if(pending, [&](const Pending& p) { return p.key == key; });
    if (pending.size() != before) SavePending(pending);
}

void AnalyticsManager::ResendPending() {
    if (!Consent()) return;
    // A session posted at a pause may still be in flight at the resume, and _posting stops a
    // second post of it. The loop runs over its own copy of the list, so a reply that calls Forget
    // meanwhile does not disturb it.
    for (const Pending& p : LoadPending())
        if (!_posting.count(p.key)) Post(p.key, p.body);
}

void AnalyticsManager::Post(const std::string& key, const std::string& body) {
    ZVManager* hub = zvManager();
    RequestManager* requests = hub ? hub->requestManager.get() : nullptr;
    if (!requests) return;  // stays kept
    // Marked before sending, so that the erase in OnPosted finds the key however early the reply
    // comes.
    _posting.insert(key);
    // The reply may come after this component is gone; it is then ignored, and the kept copy is
    // there to be posted at a later start.
    engine::Ref<AnalyticsManager> self(this);
    requests->SendPostWithResponse(GetUrlEmpty("session"), body, [self, key](const engine::HttpResponse& r) {
        if (AnalyticsManager* m = self.get()) m->OnPosted(key, r);
    });
}

void AnalyticsManager::OnPosted(const std::string& key, const engine::HttpResponse& r) {
    // Unmarked whatever the outcome, so that ResendPending can pick up a post that failed for the
    // moment.
    _posting.erase(key);
    if (r.ok()) {
        Forget(key);
        return;
    }
    if (r.status == 400 || r.status == 413 || r.status == 415 || r.status == 422) {
        // The API refuses this record for its content: sending it again would fail the same way.
        // Other answers (404 of a wrong address, 401, 429, 5xx) say nothing against the record.
        engine::Log::Error("[Kitbag] session " + key + " refused by the games API (" + r.error +
                           "): " + r.body.substr(0, 200));
        Forget(key);
        return;
    }
    engine::Log::Warning("[Kitbag] session " + key + " not sent (" + r.error + "): kept to send again later");
}

}  // namespace zorvan::kitbag
