#include <gtest/gtest.h>

#include <algorithm>

#include "../flow/game_scene_fixture.h"
#include "engine/save_store_fixture.h"
#include "app/scenario/scenario_session.h"
#include "engine/common/log.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

bool HasLogLine(const scenario::Journal& journal, const std::string& text) {
    return std::any_of(journal.lines().begin(), journal.lines().end(), [&](const std::string& line) {
        auto j = nlohmann::json::parse(line);
        return j["event"] == "log" && j["text"] == text && j["frame"] == 0;
    });
}

// The session journals from the moment it opens: the hub's start-up lines, written before the
// game scene exists and before the first frame, are in the journal at frame 0.
TEST(ScenarioSessionTest, TheJournalHoldsTheLogFromBeforeTheFirstFrame) {
    std::string error;
    auto session = scenario::ScenarioSession::Open("", "", error);
    ASSERT_TRUE(session) << error;
    Log::Info("before the scene");
    FreshSaveStore saves;
    Scene scene;
    ASSERT_NE(game_testing::StartShippedGame(scene), nullptr);
    session->Connect(scene);
    scene.Frame(0.02f);
    Log::Info("in play");
    EXPECT_TRUE(HasLogLine(session->journal(), "before the scene"));
    EXPECT_TRUE(HasLogLine(session->journal(), "[Kitbag] ZVManager : Initialize !"));
    // Connecting the engine's sources keeps the single log subscription: one line each.
    EXPECT_EQ(std::count_if(session->journal().lines().begin(), session->journal().lines().end(),
                            [](const std::string& line) { return line.find("\"in play\"") != std::string::npos; }),
              1);
    session->Finish(scene);
}

}  // namespace
