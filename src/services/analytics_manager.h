#pragma once
// Keeps one play-session record (device, game, playtime, frame rates, games, events, advertising
// revenue) and posts it to the games API when the session ends: at pause and at quit; a new
// session opens on resume. A post that fails is kept in the save store and sent again at the next
// start or resume, so no session is lost to a network fault.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "services/analytics_data.h"
#include "services/base_manager.h"

namespace engine {
struct HttpResponse;
}

namespace zorvan::kitbag {

class AnalyticsManager : public BaseManager {
public:
    static inline bool SHOW_DEBUG = false;
    static constexpr int TIME_LOAD_NB = 10;
    // Session posts not yet acknowledged by the games API (a JSON list in the service data).
    static constexpr const char* PENDING_SESSIONS = "ZV_PENDING_SESSIONS";
    static constexpr size_t MAX_PENDING_SESSIONS = 20;
    // How long posts in flight may still run when the game quits.
    static constexpr double QUIT_GRACE_SECONDS = 1.0;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnPause(bool paused) override;
    void OnQuit() override;

    void SessionStart();
    void SessionEnd();
    // The current session, created when there is none.
    SessionData& GetSession();
    bool HasSession() const { return _appData.session.has_value(); }
    void OnGameStarted(int level);
    void OnGameFinished(bool win, float score);
    void AddEvent(const std::string& key, int amount);
    // Keys 0 to 15 count under "custom_event_" + key; others are ignored.
    void AddCustomEvent(int key, int amount);
    void InterstitialShow() { AddEvent("interstitial_show", 1); }
    void InterstitialClick() { AddEvent("interstitial_click", 1); }
    void RewardedShow() { AddEvent("rewarded_show", 1); }
    void RewardedClick() { AddEvent("rewarded_click", 1); }
    void BannerShow() { AddEvent("banner_show", 1); }
    void BannerClick() { AddEvent("banner_click", 1); }

    std::string GetSessionJson() const;
    std::string GetAppJson() const;
    std::string GetUrlEmpty(const std::string& action) const;
    int GetFps() const;
    int GetFpsAds() const;
    int GetFpsNoAds() const;
    // Milliseconds of game clock since `t` (game-clock seconds).
    int GetPlaytime(double t) const;

    // Seconds to milliseconds truncated toward zero; a value that is not finite or does not fit
    // a 32-bit int gives its most negative value.
    static int ToMilliseconds(double seconds);
    // Frames per second, rounded half to even; 0 when either sum is zero.
    static int Rate(int frames, double seconds);

    const AppData& appData() const { return _appData; }
    // Whether the player consents to analytics: sessions are measured either way, posted only then.
    bool Consent() const;
    // Sends again every kept session that is not already on its way.
    void ResendPending();
    size_t pendingCount() const;

private:
    struct Pending {
        std::string key;
        std::string body;
    };
    std::vector<Pending> LoadPending() const;
    void SavePending(const std::vector<Pending>& pending);
    void Keep(const std::string& key, const std::string& body);
    void Forget(const std::string& key);
    void Post(const std::string& key, const std::string& body);
    void OnPosted(const std::string& key, const engine::HttpResponse& response);
    void DebugSession() const;
    double Now() const;

    bool _onStart = false;
    AppData _appData;
    int _gameD = -1;  // index of the open record in the session's games; -1: none
    double _gamePlaytime = 0;
    double _sessionPlaytime = 0;
    double _timeLoad = 0;
    int _timeNb = 0;
    double _fpsNoAdsTime = 0;
    int _fpsNoAdsNb = 0;
    double _fpsAdsTime = 0;
    int _fpsAdsNb = 0;
    bool _skipNextFrame = false;  // the frame that spans a pause counts nowhere
    std::set<std::string> _posting;  // session keys on their way
};

}  // namespace zorvan::kitbag
