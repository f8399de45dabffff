#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "../flow/game_scene_fixture.h"
#include "app/scenario/scenario_session.h"
#include "engine/common/log.h"
#include "engine/save_store_fixture.h"
#include "engine/scene/scene.h"
#include "engine/temp_folder.h"

using namespace engine;

namespace {

// The journal's lines as its file holds them (the journal keeps none in memory).
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::istringstream in(TempFolder::Read(file));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool HasLogLine(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        auto j = nlohmann::json::parse(line);
        return j["event"] == "log" && j["text"] == text && j["frame"] == 0;
    });
}

// The session journals from the moment it opens: the hub's start-up lines, written before the
// game scene exists and before the first frame, are in the journal at frame 0.
TEST(ScenarioSessionTest, TheJournalHoldsTheLogFromBeforeTheFirstFrame) {
    TempFolder folder;
    const auto file = folder / "journal.jsonl";
    std::string error;
    auto session = scenario::ScenarioSession::Open("", file.string(), "", error);
    ASSERT_TRUE(session) << error;
    Log::Info("before the scene");
    FreshSaveStore saves;
    Scene scene;
    ASSERT_NE(game_testing::StartShippedGame(scene), nullptr);
    session->Connect(scene);
    scene.Frame(0.02f);
    Log::Info("in play");
    const auto lines = Lines(file);
    EXPECT_TRUE(HasLogLine(lines, "before the scene"));
    EXPECT_TRUE(HasLogLine(lines, "[Kitbag] ZVManager : Initialize !"));
    // Connecting the engine's sources keeps the single log subscription: one line each.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("\"in play\"") != std::string::npos; }),
              1);
    session->Finish(scene);
}

}  // namespace
