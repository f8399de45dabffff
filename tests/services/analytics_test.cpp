/*
 * Runs the hub against a local peer and checks what analytics, requests, cross-promotion and A/B
 * sampling send, store and log. Scripted frames of 1/16 s make the timings exact, so posted
 * sessions can be compared field by field with expected JSON. A pause and resume closes one
 * session and opens the next, and Settle lets the posts finish before the peer's records are read.
 * Consent, samples and identifiers come from the save store, so tests write them before the launch
 * or request that uses them. Two plain tests cover address building and clock arithmetic without a
 * hub.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <regex>

#include "engine/common/log.h"
#include "engine/platform/app_info.h"
#include "engine/platform/device_info.h"
#include "engine/ui/button.h"
#include "games_api_fixture.h"
#include "services/ab_testing_manager.h"
#include "services/ads_manager.h"
#include "services/gdpr_manager.h"
#include "services/mmp_manager.h"
#include "services/utils_ads.h"
#include "services/zv_data_manager.h"

using namespace zorvan::kitbag;
using Json = nlohmann::ordered_json;
using ::testing::ElementsAre;

namespace {

// Names in order and values, recursively; a failure names the JSON path.
void ExpectSameRecord(const Json& expected, const Json& actual, const std::string& path = "") {
    // A failed ASSERT leaves only the current level of the recursion, so sibling fields are still
    // compared and one run can report several differences.
    if (expected.is_object()) {
        ASSERT_TRUE(actual.is_object()) << path;
        std::vector<std::string> en, an;
        for (auto& [k, v] : expected.items()) en.push_back(k);
        for (auto& [k, v] : actual.items()) an.push_back(k);
        // Must stop here on a mismatch: the loop below indexes the const actual object by the
        // expected names, which is valid only for names that exist.
        ASSERT_EQ(en, an) << "field names or their order at " << (path.empty() ? "/" : path);
        for (auto& [k, v] : expected.items()) ExpectSameRecord(v, actual[k], path + "/" + k);
    } else if (expected.is_array()) {
        ASSERT_TRUE(actual.is_array()) << path;
        ASSERT_EQ(expected.size(), actual.size()) << path;
        for (size_t i = 0; i < expected.size(); ++i)
            ExpectSameRecord(expected[i], actual[i], path + "/" + std::to_string(i));
    } else {
        // Wrapping one side in std::string compares the text of the type names, not two pointers.
        // The library calls integers and floats alike "number", so 2 and 2.0 count as equal.
        EXPECT_EQ(expected.type_name(), std::string(actual.type_name())) << path;
        EXPECT_EQ(expected, actual) << path;
    }
}

Json Game(int level, const char* status, int playtime) {
    return Json{{"level", level}, {"score", 0.0}, {"status", status}, {"playtime", playtime}};
}

// Ordered JSON keeps this sequence, and ExpectSameRecord compares it, so a reordered field fails
// as a renamed one does. The sample and advertising id are the values the AnalyticsTest
// constructor stores.
Json ExpectedApp(const Json& session) {
    return Json{{"device_key", engine::DeviceInfo::DeviceIdentifier()},
                {"device_platform", 2},
                {"device_advertising_id", "ad-id"},
                {"device_model", engine::DeviceInfo::Model()},
                {"device_os_version", engine::DeviceInfo::OperatingSystem()},
                {"device_memory_size", engine::DeviceInfo::MemoryMB()},
                {"device_processor_count", engine::DeviceInfo::ProcessorCount()},
                {"device_processor_frequency", engine::DeviceInfo::ProcessorFrequencyMHz()},
                {"device_processor_type", engine::DeviceInfo::ProcessorType()},
                {"game_key", "slopeshift"},
                {"game_version", engine::AppInfo::Version()},
                {"game_ab_testing", "1-A"},
                {"sdk_version", "1.40.0"},
                {"session", session}};
}

// The record of a session in which no game was played. Tests overwrite single fields; assigning to
// an existing name keeps its position, so the order check still holds.
Json ExpectedSession(const std::string& key) {
    return Json{{"key", key},
                {"is_first", true},
                {"is_consent_flow_shown", false},
                {"consent_flow_status", 0},
                {"nb_start", 0},
                {"nb_win", 0},
                {"nb_lose", 0},
                {"playtime", 0},
                {"time_load", 1},  // ten frames of 1/16 s: 0.625 s
                {"time_no_ads", 0},
                {"time_ads", 0},
                {"fps", 16},
                {"fps_no_ads", 16},
                {"fps_ads", 0},
                {"app_tracking_status", ""},
                {"push_notif_status", ""},
                {"tenjin",
                 {{"is_init", false},
                  {"advertising_id", ""},
                  {"ad_network", ""},
                  {"campaign_id", ""},
                  {"campaign_name", ""},
                  {"site_id", ""},
                  {"referrer", ""},
                  {"deferred_deeplink_url", ""},
                  {"clicked_tenjin_link", false},
                  {"is_first_session", false}}},
                {"bundleID", engine::AppInfo::Identifier()},
                {"mmp", "TENJIN"},
                {"mediation", "APPLOVIN"},
                {"installerName", engine::AppInfo::InstallerName()},
                {"events", Json::object()},
                {"games", Json::array()},
                {"inApps", Json::array()},
                {"ads_interstitial", Json::array()},
                {"ads_rewarded", Json::array()},
                {"ads_banner", Json::array()}};
}

std::string SessionKey(const Json& app) {
    // Accepts only the version 4 form of a GUID: a 4 opens the third group, and 8, 9, a or b the
    // fourth. A mismatch is recorded, and the key is returned all the same.
    std::string key = app["session"]["key"].get<std::string>();
    static const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    EXPECT_TRUE(std::regex_match(key, guid)) << key;
    return key;
}

}  // namespace

class AnalyticsTest : public GamesApiTest {
protected:
    void PauseAndResumeAndSettle() {
        scene->Pause(true);
        scene->Pause(false);
        ASSERT_TRUE(Settle());
    }
    // The base fixture is already built, so its store exists, and both values are in place before
    // any test calls Launch.
    AnalyticsTest() {
        saves.store.SetString("ZV_PLAYER_SAMPLE1", "1-A");
        saves.store.SetString("ADVERTISING_ID1", "ad-id");
    }
};

// Plays three games, pauses, resumes and quits, which yields two sessions. The games last 16, 8
// and 4 frames, giving 1000, 500 and 250 ms. With the nine load frames before them that makes 37
// frames or 2.3125 s, cut to 2312 ms. The third game never ends, so it keeps the status START and
// is the one left in nb_start.
TEST_F(AnalyticsTest, ScriptedRunPostsEachSessionFieldByField) {
    StartPeer();
    ASSERT_TRUE(Launch());
    EXPECT_TRUE(hub->mmpManager->tenjinManager->service().consent());  // the stored consent, passed on at start
    Frames(9);  // the ten load frames
    hub->OnGameStarted(1);
    Frames(16);
    hub->OnGameFinished(true, 0);
    hub->OnGameStarted(2);
    Frames(8);
    hub->OnGameFinished(false, 0);
    hub->OnGameStarted(3);  // never finished before the pause
    analytics()->AddCustomEvent(3, 2);
    analytics()->AddCustomEvent(16, 1);  // out of range: ignored
    analytics()->RewardedShow();
    // The comparison with 0.0125 is exact, so the JSON has to carry the float's short decimal
    // form; widened to double, 0.0125f would not be equal.
    analytics()->GetSession().ads_rewarded.push_back({0.0125f, "FR", "net", "unit-1", "np", "rewarded", "cr-9"});
    Frames(4);
    scene->Pause(true);
    scene->Pause(false);
    // The frame that spans the pause, with an ad on screen and a long wall time, counts nowhere.
    hub->adsManager->interstitialVisible = true;
    scene->Frame(5.0f);
    hub->adsManager->interstitialVisible = false;
    Frames(2);
    scene->Quit();  // posts in flight get their grace second

    auto stored = peer->Sessions();
    ASSERT_EQ(stored.size(), 2u);
    // Both posts ran side by side: tell them apart by their games.
    if (Json::parse(stored[0].body)["session"]["games"].empty()) std::swap(stored[0], stored[1]);
    Json first = Json::parse(stored[0].body);
    Json session = ExpectedSession(SessionKey(first));
    session["nb_start"] = 1;
    session["nb_win"] = 1;
    session["nb_lose"] = 1;
    session["playtime"] = 2312;  // 37 frames of 1/16 s after the session opened in the first
    session["time_no_ads"] = 2;  // 28 frames after the load frames: 1.75 s
    session["events"] = {{"custom_event_3", 2}, {"rewarded_show", 1}};
    session["games"] = {Game(1, "WIN", 1000), Game(2, "LOSE", 500), Game(3, "START", 250)};
    session["ads_rewarded"] = Json::array({{{"revenue", 0.0125},
                                            {"country_code", "FR"},
                                            {"network_name", "net"},
                                            {"ad_unit_id", "unit-1"},
                                            {"network_placement", "np"},
                                            {"placement", "rewarded"},
                                            {"creative_id", "cr-9"}}});
    ExpectSameRecord(ExpectedApp(session), first);

    Json second = Json::parse(stored[1].body);
    // Resuming must open a session with a new key, not continue the one already posted.
    EXPECT_NE(SessionKey(second), stored[0].key);
    Json resumed = ExpectedSession(stored[1].key);
    // The sums run over the whole run; the skipped spanning frame left time_ads at 0.
    resumed["playtime"] = 5125;  // the spanning frame of 5 s and the 2 after it
    resumed["time_no_ads"] = 2;  // 1.75 s + 2 frames
    ExpectSameRecord(ExpectedApp(resumed), second);
    EXPECT_TRUE(peer->Rejections().empty());
    // Both posts were accepted, so nothing may be left in the store for a later launch to send.
    EXPECT_FALSE(saves.store.Has("ZV_PENDING_SESSIONS1"));
}

// Sends the same failing requests under two log settings. The outcome is the same both times, an
// answer without text, and only the log lines depend on the category.
TEST_F(AnalyticsTest, RequestLinesAreLoggedOnlyUnderTheRequestsCategory) {
    StartPeer();
    ASSERT_TRUE(Launch());
    auto* requests = hub->requestManager.get();
    const std::string missing = peer->base() + "6/nothing";
    for (int logs : {ZVLogCategories::ResourceLoading, ZVLogCategories::Requests}) {
        config->activeLogs = logs;
        engine::LogCapture log;
        requests->SendGet(missing, [](const std::optional<std::string>& text) { EXPECT_FALSE(text); });
        requests->SendPost(missing, "{}");
        ASSERT_TRUE(Settle());
        bool on = logs == ZVLogCategories::Requests;
        EXPECT_EQ(log.Contains("[Kitbag - Request] [GET] " + missing), on);
        EXPECT_EQ(log.Contains("[Kitbag - Request] [POST] " + missing + " = {}"), on);
        EXPECT_EQ(log.Contains("[Kitbag - Request] [HttpClient][ERROR] " + missing + " HTTP 404"), on);
    }
}

// The version digit and path are appended to a base that ends in "v". In development mode the
// second argument selects the production base instead of the local one. An override wins over
// both, but is refused unless it has an http or https scheme and a host and is free of queries and
// spaces.
TEST(RequestAddresses, DevelopmentModeAndTheOverrideChooseTheBase) {
    RequestManager::DEV_MODE = true;
    EXPECT_EQ(RequestManager::GetUrlEmptyStatic("analytics/session", false),
              "http://127.0.0.1:3000/v6/analytics/session");
    EXPECT_EQ(RequestManager::GetUrlEmptyStatic("analytics/session", true),
              RequestManager::URL_PROD + "6/analytics/session");
    RequestManager::DEV_MODE = false;
    EXPECT_EQ(RequestManager::GetUrlEmptyStatic("ads/click", false), RequestManager::URL_PROD + "6/ads/click");
    for (const char* bad : {"ftp://host/v", "http://", "http:///v", "http://host/v?x=1", "http://a b/v", "host/v"})
        EXPECT_FALSE(RequestManager::SetBaseOverride(bad)) << bad;
    ASSERT_TRUE(RequestManager::SetBaseOverride("https://api.test/v"));
    EXPECT_EQ(RequestManager::GetUrlEmptyStatic("ads/click", true), "https://api.test/v6/ads/click");
    // The base is static and shared by the whole process, so the override is taken away again for
    // the tests that follow.
    RequestManager::SetBaseOverride("");
}

// Conversion cuts toward zero: 1234.5 ms gives 1234 and -1.5 gives -1. Infinities, NaN and values
// beyond int give INT_MIN, where a plain cast would be undefined. Rate divides a count by seconds,
// rounds halves to the even neighbour and answers 0 for zero time.
TEST(AnalyticsClock, MillisecondsTruncateAndUnrepresentableValuesGiveTheMinimum) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double seconds;
        int ms;
    } cases[] = {{1.2345, 1234},  {-0.0015, -1},           {0, 0},         {2147483.647, 2147483647}, {inf, INT_MIN},
                 {-inf, INT_MIN}, {std::nan(""), INT_MIN}, {1e12, INT_MIN}};
    for (const Case& c : cases) EXPECT_EQ(AnalyticsManager::ToMilliseconds(c.seconds), c.ms) << c.seconds;
    EXPECT_EQ(AnalyticsManager::Rate(5, 2.0), 2);  // 2.5: half to even
    EXPECT_EQ(AnalyticsManager::Rate(7, 2.0), 4);  // 3.5
    EXPECT_EQ(AnalyticsManager::Rate(0, 2.0), 0);
    EXPECT_EQ(AnalyticsManager::Rate(3, 0.0), 0);
}

// Refusing consent stops sending, not measuring: the win is still counted, while the closed
// session is neither posted nor kept as pending. After acceptance exactly one session arrives, so
// the refused one is not sent late.
TEST_F(AnalyticsTest, RefusedConsentMeasuresButSendsNothingAndTellsAttribution) {
    StartPeer();
    saves.store.SetInt("GDPR_ANALYTICS1", 0);
    ASSERT_TRUE(Launch());
    EXPECT_FALSE(hub->mmpManager->tenjinManager->service().consent());
    hub->OnGameStarted(1);
    hub->OnGameFinished(true, 0);
    EXPECT_EQ(analytics()->GetSession().nb_win, 1);
    // The JSON library throws by default when it writes invalid UTF-8. The expected bytes EF BF BD
    // are U+FFFD, the replacement character.
    analytics()->AddEvent("bad\xff", 1);  // not UTF-8: written with a replacement, never thrown
    EXPECT_NE(analytics()->GetSessionJson().find("bad\xEF\xBF\xBD"), std::string::npos);
    engine::LogCapture log;
    scene->Pause(true);
    scene->Pause(false);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(peer->Sessions().empty());
    EXPECT_TRUE(log.Contains("measured, not sent"));
    EXPECT_EQ(analytics()->pendingCount(), 0u);

    // Accepting everything in the consent dialog reaches attribution at once, and sessions go out.
    ASSERT_TRUE(hub->gdprManager);
    hub->gdprManager->Show(nullptr);
    hub->gdprManager->bS1Accept->onClick.Invoke();
    EXPECT_TRUE(hub->mmpManager->tenjinManager->service().consent());
    PauseAndResumeAndSettle();
    EXPECT_EQ(peer->Sessions().size(), 1u);
}

// Finished answers are handed over one per frame, in the order the requests were sent. The test
// pumps the HTTP client itself, without scene frames, so both are complete before the first frame
// can deliver either.
TEST_F(AnalyticsTest, RequestsFinishedInOneFrameAreHandedOverInSuccessiveFrames) {
    StartPeer();
    ASSERT_TRUE(Launch());
    std::vector<std::pair<int, int64_t>> calls;
    auto* requests = hub->requestManager.get();
    // The callbacks run after this loop has ended, so i is captured by value; calls and scene are
    // captured by reference and outlive them.
    for (int i = 0; i < 2; ++i)
        requests->SendGet(requests->GetUrl("ads/display"), [&, i](const std::optional<std::string>&) {
            calls.push_back({i, scene->time.frameCount});
        });
    // Let both finish before the next frame looks at them.
    while (requests->http().inFlight() + requests->http().queued() > 0) {
        requests->http().Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Frames(3);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, 0);
    EXPECT_EQ(calls[1].first, 1);
    EXPECT_EQ(calls[1].second, calls[0].second + 1);
}

// Reserved characters, the percent sign and UTF-8 text must survive the trip. Each byte is escaped
// separately, so é becomes %C3%A9, and a plus becomes %2B because decoders may read a bare one as
// a space.
TEST_F(AnalyticsTest, QueryValuesArePercentEncodedAndArriveIntact) {
    StartPeer();
    ASSERT_TRUE(Launch());
    const std::string awkward = "a b&c=d#e?f/é+";
    config->gameZvId = awkward;
    saves.store.SetString("ADVERTISING_ID1", "100%");
    UtilsAds* ads = hub->utilsAds.get();
    // The fields go by position: 3 is the video id and -2 the device id, although the address
    // writes the device first.
    ads->current = AdJson{"k&v #ü", 7, 3, -2, "", "", ""};
    std::string url = ads->GetUrl("display");
    std::string base = peer->base() +
        "6/ads/display?&game_key=a%20b%26c%3Dd%23e%3Ff%2F%C3%A9%2B&game_version=" + engine::AppInfo::Version() +
        "&game_ab_testing=1-A&device_platform=2&device_key=" + engine::DeviceInfo::DeviceIdentifier() +
        "&device_advertising_id=100%25";
    EXPECT_EQ(url, base + "&ads_game_key=k%26v%20%23%C3%BC&ads_game_id=7&ads_device_id=-2&ads_video_id=3");
    ads->DisplayAd();
    ASSERT_TRUE(Settle());
    auto requests = peer->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/v6/ads/display");
    // The peer decodes each value back to exactly what was sent.
    EXPECT_NE(requests[0].query.find("game_key=" + awkward), std::string::npos) << requests[0].query;
    EXPECT_NE(requests[0].query.find("ads_game_key=k&v #ü"), std::string::npos) << requests[0].query;
    EXPECT_NE(requests[0].query.find("device_advertising_id=100%"), std::string::npos) << requests[0].query;
}

TEST_F(AnalyticsTest, CrossPromotionAnswerIsParsedAndAMalformedOneGivesNone) {
    StartPeer();
    ASSERT_TRUE(Launch());
    std::optional<AdJson> got;
    bool called = false;
    hub->utilsAds->RequestAd([&](const std::optional<AdJson>& ad) {
        called = true;
        got = ad;
    });
    ASSERT_TRUE(Settle());
    // Checked apart from the result, so that a callback that never came is not mistaken for an
    // answer without an advertisement.
    ASSERT_TRUE(called);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->game_key, "peer-game");
    EXPECT_EQ(got->game_id, 7);
    EXPECT_EQ(got->name, "Peer Game");

    engine::LogCapture log;
    // Covers no text, a non-object, wrong types, a number beyond double, an id beyond a 32-bit int
    // and a truncated object. Each gives no value instead of an exception or a half-filled
    // advertisement.
    for (const char* text : {"", "[1]", "{\"game_id\": \"seven\"}", "{\"device_id\": 1e400}",
                             "{\"game_id\": 99999999999}", "{\"name\": 3}", "{\"game_key\": \"x\""})
        EXPECT_FALSE(UtilsAds::ParseAd(text)) << text;
    EXPECT_FALSE(UtilsAds::ParseAd("{\"name\": " + std::string(100000, '[') + std::string(100000, ']') + "}"));
    // Brackets inside a string do not count as nesting, unlike the 100,000 real levels refused
    // above. Fields absent from the answer do not make it invalid.
    EXPECT_TRUE(UtilsAds::ParseAd(R"({"name": "[{ not nesting", "game_id": 1})"));
    EXPECT_TRUE(log.Contains("not an advertisement"));
}

// ---- A/B samples -------------------------------------------------------------------------------

class ABTest : public GamesApiTest {
protected:
    // Call after Launch, since the hub is used. The stored sample is deleted because it would win
    // over any draw, and a new component then starts without a sample. Fixing the draw to r makes
    // the choice repeatable.
    ABTestingManager* Fresh(int version, std::vector<std::string> samples, double r) {
        config->ABVersion = version;
        config->ABSamples = std::move(samples);
        hub->dataManager->DeletePlayerSample();
        auto* ab = hub->gameObject()->AddComponent<ABTestingManager>();
        ab->draw = [r] { return r; };
        return ab;
    }
};

// A control group is put in front of the configured samples, names are trimmed and the version is
// prefixed, so two samples give three equal shares. Three times 0.333 is 0.999, still the first
// share; three times 0.334 is 1.002, the second.
TEST_F(ABTest, VersionThreeWithTwoSamplesSplitsIntoThirds) {
    ASSERT_TRUE(Launch());
    ABTestingManager* ab = Fresh(3, {" a ", "b"}, 0);
    EXPECT_THAT(ab->GetABSamples(), ElementsAre("3-control", "3-a", "3-b"));
    EXPECT_FLOAT_EQ(ab->GetABPercent(), 1.0f / 3.0f);
    // The draw is in [0, 1): its largest value still lands in the last sample.
    struct Case {
        double r;
        const char* sample;
    } cases[] = {{0.0, "3-control"}, {0.333, "3-control"}, {0.334, "3-a"},
                 {0.666, "3-a"},     {0.667, "3-b"},       {std::nextafter(1.0, 0.0), "3-b"}};
    for (const Case& c : cases) EXPECT_EQ(Fresh(3, {"a", "b"}, c.r)->GetPlayerSample(), c.sample) << c.r;
}

// A second component with a draw of 0.9 would land in 3-b, so its answer of 3-a can come only from
// the store. Questions use the bare name, without the version prefix.
TEST_F(ABTest, SampleIsDrawnOnceStoredAndAnswersQuestions) {
    ASSERT_TRUE(Launch());
    ABTestingManager* ab = Fresh(3, {"a", "b"}, 0.5);
    EXPECT_EQ(ab->GetPlayerSample(), "3-a");
    EXPECT_EQ(saves.store.GetString("ZV_PLAYER_SAMPLE1"), "3-a");
    auto* again = hub->gameObject()->AddComponent<ABTestingManager>();
    again->draw = [] { return 0.9; };
    EXPECT_EQ(again->GetPlayerSample(), "3-a");  // stored: not drawn again
    EXPECT_TRUE(again->IsPlayerSample("a"));
    EXPECT_FALSE(again->IsPlayerSample("b"));
    EXPECT_TRUE(again->IsPlayerSampleContains("a"));
    EXPECT_FALSE(again->IsPlayerSampleContains("control"));
    EXPECT_TRUE(ABTestingManager::ABSamplesContain(again->GetABSamples(), "3-b"));
    config->ABForcedSample = " b ";  // honoured in development builds, which tests are
    // The forced sample is trimmed and prefixed like the others, and it wins over the stored 3-a.
    EXPECT_EQ(hub->gameObject()->AddComponent<ABTestingManager>()->GetPlayerSample(), "3-b");
}

// With no samples there is no control group either. The empty result is still written, so the key
// exists and "no sample" differs from "not drawn yet". Requests keep the parameter with an empty
// value instead of dropping it.
TEST_F(ABTest, NoSamplesStoreTheEmptyTextAndRequestsCarryItEmpty) {
    ASSERT_TRUE(Launch());
    ABTestingManager* ab = Fresh(1, {}, 0.5);
    EXPECT_TRUE(ab->GetABSamples().empty());
    EXPECT_EQ(ab->GetPlayerSample(), "");
    EXPECT_TRUE(saves.store.Has("ZV_PLAYER_SAMPLE1"));
    EXPECT_NE(hub->requestManager->GetUrl("ads/click").find("&game_ab_testing=&device_platform=2"), std::string::npos);
}
