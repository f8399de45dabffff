/*
 * Sends one request that cannot succeed and checks what the journal file says about it. The
 * journal must be connected before the post, and the client is pumped by hand until the request
 * ends. The file is then read back line by line.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "app/scenario/journal.h"
#include "engine/platform/http_client.h"
#include "engine/temp_folder.h"

// The journal's contract for requests: one "http" line when a request is made, one "http_done"
// when it ends, tied by "id".
TEST(JournalHttp, EveryRequestAndItsEndAreJournaled) {
    TempFolder folder;
    const auto file = folder / "journal.jsonl";
    scenario::Journal journal;  // lines go to its file only
    std::string error;
    ASSERT_TRUE(journal.Open(file.string(), error)) << error;
    journal.ConnectEngineSources();
    engine::HttpClient client;
    engine::HttpClient::Id id = client.Post("http://games-api.invalid/v6/analytics/session", R"({"a":1})");
    // The five seconds bound the wait: a request that never ends fails the count below instead of
    // hanging the test.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!client.Finished(id) && std::chrono::steady_clock::now() < until) {
        client.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    journal.Disconnect();
    std::vector<nlohmann::json> http;
    std::istringstream lines(TempFolder::Read(file));
    for (std::string line; std::getline(lines, line);) {
        auto j = nlohmann::json::parse(line);
        // Other events may share the file. File order is kept, so the request comes first and its
        // end second.
        if (j["event"] == "http" || j["event"] == "http_done") http.push_back(j);
    }
    ASSERT_EQ(http.size(), 2u);
    EXPECT_EQ(http[0]["event"], "http");
    EXPECT_EQ(http[0]["method"], "POST");
    EXPECT_EQ(http[0]["url"], "http://games-api.invalid/v6/analytics/session");
    EXPECT_EQ(http[0]["body"], R"({"a":1})");
    EXPECT_EQ(http[1]["event"], "http_done");
    EXPECT_EQ(http[1]["id"], http[0]["id"]);
    // Names under .invalid never resolve, so there is no response: status 0, an error about
    // resolving, and no byte count.
    EXPECT_EQ(http[1]["status"], 0);
    EXPECT_NE(http[1]["error"].get<std::string>().find("resolve"), std::string::npos) << http[1].dump();
    EXPECT_FALSE(http[1].contains("bytes"));
}
