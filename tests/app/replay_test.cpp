/*
 * Checks recorded runs from the file to the playback and the folder that stores them. One sample
 * run feeds the tests: it is saved and loaded, damaged one value at a time, turned into scenario
 * steps, and stored many times over with different ends and times. The tests of the physics
 * fingerprint use it too, since the sample carries the running build's own fingerprint unless a
 * test replaces it.
 */
#include <gtest/gtest.h>

#include "../engine/temp_folder.h"
#include "app/replay/replay.h"
#include "app/replay/run_recorder.h"
#include "engine/physics/physics_fingerprint.h"

using engine::Input;
using replay::Replay;

namespace {

// A small valid run with input at frames 2 and 5 of 10. The defaults make a win of level 3 by car
// in 12.5 s; the folder test varies them to choose which best file a run competes for.
Replay SampleRun(std::string end = "Win", double time = 12.5, int level = 3, std::string vehicle = "Car") {
    Replay r;
    r.physics = engine::PhysicsFingerprint();
    r.seed = 21;
    r.screenWidth = 540;
    r.screenHeight = 1168;
    // Frame times are stored as a length and a repeat count. The counts must add up to the run's
    // frames, here 10.
    r.frameTimes = {{1.0f / 60.0f, 10}};
    r.store = {{"LEVEL1", level}, {"PSEUDO1", "Bob"}, {"SPEED", 1.5}};
    r.level = level;
    r.map = "Map2";
    r.vehicle = std::move(vehicle);
    r.lives = {0, 6};
    r.frames = 10;
    r.end = std::move(end);
    r.time = time;
    // The first axis is overridden with 1 and the second is left unset.
    replay::FrameInput first{2, {}, Input::Overrides{1.0f, std::nullopt}};
    first.changes.push_back({Input::Change::KeyDown, static_cast<int>(engine::Key::Space), {}, {}});
    first.changes.push_back({Input::Change::Pointer, 0, {}, {7, engine::PointerPhase::Down, {100, 900}, {}}});
    replay::FrameInput second{5, {}, std::nullopt};
    second.changes.push_back({Input::Change::Pointer, 0, {}, {7, engine::PointerPhase::Move, {140, 880}, {40, -20}}});
    second.changes.push_back({Input::Change::Stick, 0, {0.5f, -1}, {}});
    second.changes.push_back({Input::Change::ReleaseAll, 0, {}, {}});
    r.input = {first, second};
    return r;
}

TEST(ReplayTest, ARunSurvivesTheFileAsItWasRecorded) {
    TempFolder folder;
    const Replay run = SampleRun();
    std::string error;
    ASSERT_TRUE(replay::Save(run, (folder / "r.json").string(), error)) << error;
    auto back = replay::Load((folder / "r.json").string(), error);
    ASSERT_TRUE(back) << error;
    // Comparing JSON covers what the format writes, but a field it dropped would be missing on
    // both sides. The checks below therefore look at the loaded values themselves.
    EXPECT_EQ(replay::ToJson(*back), replay::ToJson(run));
    ASSERT_EQ(back->input.size(), 2u);
    const auto& move = back->input[1].changes[0].pointer;
    EXPECT_EQ(move.phase, engine::PointerPhase::Move);
    EXPECT_EQ(move.delta.y, -20);
    EXPECT_FALSE(back->input[1].axes);
    EXPECT_EQ(back->input[0].axes->at(0), 1.0f);
    EXPECT_TRUE(replay::PhysicsMismatch(*back).empty());
}

TEST(ReplayTest, BadFilesAreRefusedNamingTheFileAndTheValue) {
    struct Case {
        const char* field;  // JSON pointer into a good file
        nlohmann::json value;
        const char* error;
    };
    // Each pointer replaces one value of a good file. In /input/0/1/0/0 the indexes pick the first
    // input frame, its list of changes, the first change and its kind; a last index of 1 picks the
    // key instead. Setting /input/1/0 to 2 repeats the first input's frame number, so the frames
    // no longer rise.
    const Case cases[] = {
        {"/version", replay::kFormatVersion + 1, "r.json: /version: made by a newer build"},
        {"/format", "other", "r.json: /format: not a replay"},
        {"/input/0/1/0/0", 42, "r.json: /input/0/1/0/0: unknown kind of change"},
        {"/input/0/1/0/1", 9999, "r.json: /input/0/1/0/1: no such key"},
        {"/input/1/0", 2, "r.json: /input/1/0: frames must rise"},
        {"/frameTimes/0/1", 9, "r.json: /frameTimes: counts 9 frames, not 10"},
        {"/end", "Draw", "r.json: /end: expected Win"},
        {"/store/PSEUDO1", nlohmann::json::array(), "r.json: /store/PSEUDO1: expected a number or a text"},
    };
    for (const Case& c : cases) {
        nlohmann::json j = replay::ToJson(SampleRun());
        j[nlohmann::json::json_pointer(c.field)] = c.value;
        std::string error;
        EXPECT_FALSE(replay::FromJson(j, "r.json", error)) << c.field;
        // The expected text has to open the message; whatever follows it is free to differ.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(ReplayTest, OtherPhysicsAreNamedWithBothFingerprints) {
    Replay run = SampleRun();
    run.physics = "0123456789abcdef";
    const std::string why = replay::PhysicsMismatch(run);
    EXPECT_NE(why.find("0123456789abcdef"), std::string::npos) << why;
    EXPECT_NE(why.find(engine::PhysicsFingerprint()), std::string::npos) << why;
}

TEST(ReplayTest, TheScenarioPlaysTheInputAtItsFramesAndChecksTheEnd) {
    const auto sc = replay::ToScenario(SampleRun());
    // The recorded time is a float, yet the scenario holds the exact double 1/60, not the widened
    // float.
    EXPECT_EQ(sc["frameTime"].get<double>(), 1.0 / 60.0);
    const auto& steps = sc["steps"];
    // Run frame 2 is scenario frame 3: two frames after the first; the run ended in its frame 10.
    ASSERT_EQ(steps.size(), 6u);
    // The waits are 2, 3 and 6 frames, 11 in all: one scenario frame ahead of the run and its 10
    // frames. Input for frame 5 goes in before that frame plays, so the last wait covers frames 5
    // to 10.
    EXPECT_EQ(steps[0]["frames"], 2);
    EXPECT_EQ(steps[1]["input"].size(), 2u);
    EXPECT_EQ(steps[1]["axes"][0], 1.0);
    EXPECT_EQ(steps[2]["frames"], 3);
    // The second input overrides no axes, so its step must not mention them.
    EXPECT_FALSE(steps[3].contains("axes"));
    EXPECT_EQ(steps[4]["frames"], 6);
    EXPECT_EQ(steps[5]["expect"], "state == Win");
    EXPECT_EQ(sc["store"]["PSEUDO1"], "Bob");
}

TEST(ReplayTest, AWindowedRunSetsEachFrameTimeBeforeItsFrame) {
    Replay windowed = SampleRun();
    // Run frames 1-4 at 1/60 s, 5-9 at 21 ms (with the input of frame 5), 10 at 1/30 s.
    windowed.frameTimes = {{1.0f / 60.0f, 4}, {0.021f, 5}, {1.0f / 30.0f, 1}};
    // Each step is reduced to its first field and value, which shows the order of the steps at a
    // glance.
    const auto steps = replay::ToScenario(windowed)["steps"];
    std::vector<std::string> kinds;
    for (const auto& step : steps) kinds.push_back(step.begin().key() + "=" + step.begin().value().dump());
    // The new frame time comes before the input of frame 5, and both come before the frame plays.
    // The input texts are taken from the result itself, so this checks their place and not their
    // content. 21 ms keeps its widened float value, while 1/30 comes out as the exact double.
    EXPECT_EQ(
        kinds,
        (std::vector<std::string>{"frames=2", "input=" + steps[1]["input"].dump(), "frames=3",
                                  "frameTime=0.020999999716877937", "input=" + steps[4]["input"].dump(), "frames=5",
                                  "frameTime=0.03333333333333333", "frames=1", "expect=\"state == Win\""}));
}

TEST(ReplayFolderTest, KeepsTheNewestRunsAndTheFastestWinOfEachLevelAndVehicle) {
    TempFolder folder;
    replay::ReplayFolder replays(folder / "replays");
    // Wins of level 3 by car in 20, 15, 18, 9 and 30 s among losses; a drone win of its own.
    const double times[] = {20, 15, 18, 9, 30};
    std::vector<bool> best;
    for (int i = 0; i < 25; ++i) {
        // Runs 0, 5, 10, 15 and 20 win and take the five times in turn; the others lose in 1 s,
        // which must not count as a best time.
        const bool win = i % 5 == 0;
        auto stored = replays.Store(SampleRun(win ? "Win" : "Lose", win ? times[i / 5] : 1.0));
        ASSERT_TRUE(stored.error.empty()) << stored.error;
        if (win) best.push_back(stored.best);
    }
    // 15 beats 20 and 9 beats 15, while 18 and 30 are slower than the best so far.
    EXPECT_EQ(best, (std::vector<bool>{true, true, false, true, false}));
    auto drone = replays.Store(SampleRun("Win", 40, 3, "Drone"));
    EXPECT_TRUE(drone.best);

    auto recent = replays.RecentRuns();
    // With the drone's win 26 runs were stored, and numbers 7 to 26 are still there.
    ASSERT_EQ(recent.size(), replay::ReplayFolder::kRecentRuns);
    EXPECT_EQ(recent.back().filename(), "run-000026.json");
    EXPECT_EQ(recent.front().filename(), "run-000007.json");
    std::string error;
    auto car = replay::Load(replays.BestFile(3, "Car").string(), error);
    ASSERT_TRUE(car) << error;
    // The drone's 40 s win has a best file of its own, so the car's still holds 9 s.
    EXPECT_EQ(car->time, 9);
    // A best run recorded with other physics gives way to the next win, however slow.
    car->physics = "0000000000000000";
    ASSERT_TRUE(replay::Save(*car, replays.BestFile(3, "Car").string(), error)) << error;
    EXPECT_TRUE(replays.Store(SampleRun("Win", 99)).best);
    // A fresh folder object goes on numbering after the files it finds.
    replay::ReplayFolder again(folder / "replays");
    // The 25 runs, the drone's win and the 99 s win used numbers 1 to 27.
    EXPECT_EQ(again.Store(SampleRun("Lose")).file.filename(), "run-000028.json");
}

}  // namespace
