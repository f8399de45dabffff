#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/common/log.h"
#include "games_api_fixture.h"

using namespace zorvan::kitbag;
using Json = nlohmann::ordered_json;

namespace {

// Sessions stored by `peer` that hold a won game of `level`.
int StoredWins(const peer::GamesApiPeer& peer, int level) {
    int n = 0;
    for (const auto& s : peer.Sessions()) {
        Json body = Json::parse(s.body);
        for (const auto& g : body["session"]["games"])
            if (g["level"] == level && g["status"] == "WIN") ++n;
    }
    return n;
}

std::vector<std::string> PendingKeys(engine::SaveStore& store) {
    std::vector<std::string> keys;
    for (const auto& item : Json::parse(store.GetString("ZV_PENDING_SESSIONS1", "[]"))) keys.push_back(item["key"]);
    return keys;
}

}  // namespace

class GamesApiFaultTest : public GamesApiTest {
protected:
    // Ends the running session (a pause) and opens the next one (the resume), which also sends
    // again what was kept.
    void PauseAndResume() {
        scene->Pause(true);
        scene->Pause(false);
    }
    bool NoRequestLeft() {
        auto& http = hub->requestManager->http();
        return hub->requestManager->waiting() == 0 && http.inFlight() == 0 && http.queued() == 0 &&
            http.unclaimed() == 0;
    }
};

struct FaultCase {
    const char* name;
    peer::Fault fault;
    enum Where { Peer, Refused, Unresolvable, WrongPath } where;
    bool acknowledged;  // the peer answered 2xx, so the session counts as delivered
    const char* symptom;  // part of the error the client reports: the fault is the one meant
};

class FaultTable : public GamesApiFaultTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTable, NoResultIsLostAndNoRequestLeaks) {
    const FaultCase& c = GetParam();
    if (c.where == FaultCase::Unresolvable) {
        ASSERT_TRUE(RequestManager::SetBaseOverride("http://games-api.invalid/v"));  // the host is gone
    } else {
        StartPeer(c.fault);
        if (c.where == FaultCase::Refused) peer->Stop();  // its port now refuses connections
        // A misconfigured address answers 404: the record itself was not refused, so it is kept.
        if (c.where == FaultCase::WrongPath) { ASSERT_TRUE(RequestManager::SetBaseOverride(peer->base() + "x/v")); }
    }
    ASSERT_TRUE(Launch());
    engine::LogCapture log;
    hub->OnGameStarted(4);
    hub->OnGameFinished(true, 0);
    PauseAndResume();
    ASSERT_TRUE(Settle()) << "a request never ended under " << c.name;
    EXPECT_TRUE(NoRequestLeft());
    if (c.acknowledged) {
        EXPECT_TRUE(PendingKeys(saves.store).empty());
        return;
    }
    ASSERT_EQ(PendingKeys(saves.store).size(), 1u) << c.name;
    EXPECT_TRUE(log.Contains("kept to send again later")) << c.name;
    EXPECT_TRUE(log.Contains(c.symptom)) << c.name << " should fail with " << c.symptom;

    // The API comes back: the kept session goes out with the next resume, once.
    peer.reset();
    StartPeer();
    PauseAndResume();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(StoredWins(*peer, 4), 1) << c.name;
    EXPECT_TRUE(PendingKeys(saves.store).empty());
    PauseAndResume();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(StoredWins(*peer, 4), 1) << c.name;
    EXPECT_TRUE(NoRequestLeft());
}

INSTANTIATE_TEST_SUITE_P(
    GamesApi, FaultTable,
    ::testing::Values(FaultCase{"down", peer::Fault::None, FaultCase::Unresolvable, false, "resolve host"},
                      FaultCase{"notfound", peer::Fault::None, FaultCase::WrongPath, false, "HTTP 404"},
                      FaultCase{"refused", peer::Fault::None, FaultCase::Refused, false, "connect"},
                      FaultCase{"500", peer::Fault::Status500, FaultCase::Peer, false, "HTTP 500"},
                      FaultCase{"stall", peer::Fault::Stall, FaultCase::Peer, false, "timed out"},
                      FaultCase{"garbage", peer::Fault::Garbage, FaultCase::Peer, true, ""},
                      FaultCase{"truncated", peer::Fault::Truncated, FaultCase::Peer, false, "bytes remaining"},
                      FaultCase{"reset", peer::Fault::Reset, FaultCase::Peer, false, "reset by peer"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) {
        std::string name = info.param.name;
        return name == "500" ? std::string("status500") : name;
    });

TEST_F(GamesApiFaultTest, AtMostTwentySessionsWaitAndTheOldestGoFirst) {
    StartPeer();
    peer->Stop();
    ASSERT_TRUE(Launch());
    std::vector<std::string> keys;
    for (int i = 0; i < 22; ++i) {
        keys.push_back(analytics()->GetSession().key);
        PauseAndResume();
        ASSERT_TRUE(Settle());
    }
    std::vector<std::string> kept = PendingKeys(saves.store);
    EXPECT_EQ(kept, std::vector<std::string>(keys.begin() + 2, keys.end()));
}

TEST_F(GamesApiFaultTest, PostsInFlightAtQuitGetAGraceSecondAndWhatMissesItIsSentAtTheNextStart) {
    StartPeer(peer::Fault::Stall);
    peer->stallSeconds = 0.2;
    ASSERT_TRUE(Launch());
    hub->OnGameStarted(5);
    hub->OnGameFinished(true, 0);
    scene->Quit();
    EXPECT_EQ(StoredWins(*peer, 5), 1);
    EXPECT_TRUE(PendingKeys(saves.store).empty());

    peer->stallSeconds = 10;
    ASSERT_TRUE(Launch());
    hub->OnGameStarted(6);
    hub->OnGameFinished(true, 0);
    scene->Quit();  // the post outlives the grace second
    EXPECT_EQ(StoredWins(*peer, 6), 0);
    EXPECT_EQ(PendingKeys(saves.store).size(), 1u);

    peer->SetFault(peer::Fault::None);
    ASSERT_TRUE(Launch());  // the next start sends it
    ASSERT_TRUE(Settle());
    EXPECT_EQ(StoredWins(*peer, 6), 1);
    EXPECT_TRUE(PendingKeys(saves.store).empty());
}

TEST_F(GamesApiFaultTest, PeerRefusesARecordOfTheWrongShapeWhileAnInfiniteScoreStillFits) {
    StartPeer();
    ASSERT_TRUE(Launch());
    // A score JSON cannot hold would break the record; it is written as 0 instead.
    hub->OnGameStarted(7);
    hub->OnGameFinished(true, std::numeric_limits<float>::infinity());
    auto* requests = hub->requestManager.get();
    engine::LogCapture log;
    requests->SendPostWithResponse(analytics()->GetUrlEmpty("session"), R"({"device_key": 5})",
                                   [](const engine::HttpResponse& r) { EXPECT_EQ(r.status, 400); });
    PauseAndResume();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(StoredWins(*peer, 7), 1);
    ASSERT_EQ(peer->Rejections().size(), 1u);
    EXPECT_EQ(peer->Rejections()[0], "/device_key: expected a string");
    EXPECT_TRUE(PendingKeys(saves.store).empty());
}
