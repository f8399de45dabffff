// The frame that ends a run hands the run to the recorder's writer and goes on: with the writer
// stuck on the disk (the run's file is a pipe nobody reads yet), the win still happens at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include "../flow/game_scene_fixture.h"
#include "app/replay/run_recorder.h"
#include "engine/common/log.h"
#include "engine/temp_folder.h"
#include "flow/game.h"

namespace {

using States = game::Game::States;

class RunRecorderTest : public game_testing::GameSceneTest {};

bool HasBest(const std::filesystem::path& folder) {
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        if (it->path().filename().string().rfind("best-", 0) == 0) return true;
    return false;
}

TEST_F(RunRecorderTest, AWinDoesNotWaitForTheRunToBeWritten) {
    TempFolder out;
    const auto replays = out / "replays";
    std::filesystem::create_directories(replays);
    const std::string stuck = (replays / "run-000001.json.part").string();
    ASSERT_EQ(::mkfifo(stuck.c_str(), 0600), 0);

    replay::RunRecorder recorder(*scene, replays, 7);
    Load();
    recorder.Connect();
    Frame();
    Click("Canvas/MenuHome/bPlay");
    Frame(3);
    ASSERT_EQ(game()->state(), States::Playing);

    // Opens the pipe's reading end once the win is through, or after 10 s if the win waits on
    // the writer (which frees it, so the test fails instead of hanging).
    std::atomic<bool> won{false}, wonBeforeRelease{false};
    std::thread release([&] {
        for (int i = 0; i < 1000 && !won.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        wonBeforeRelease = won.load();
        int fd = ::open(stuck.c_str(), O_RDONLY);
        char buffer[4096];
        while (fd >= 0 && ::read(fd, buffer, sizeof buffer) > 0) {
        }
        if (fd >= 0) ::close(fd);
    });
    game()->Win();
    Frame(2);
    const bool bestBeforeRelease = HasBest(replays);
    won = true;
    release.join();
    EXPECT_TRUE(wonBeforeRelease) << "the win waited for the run's file";
    EXPECT_EQ(game()->state(), States::Win);
    EXPECT_FALSE(bestBeforeRelease) << "the writer was stuck on the run's file; nothing after it is written yet";

    engine::LogCapture log;
    recorder.WaitForWrites();
    EXPECT_TRUE(recorder.lastStored().error.empty()) << recorder.lastStored().error;
    EXPECT_TRUE(recorder.lastStored().best);
    EXPECT_TRUE(HasBest(replays));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "new best run of level 1"));
}

}  // namespace
