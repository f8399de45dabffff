// The game killed with SIGKILL at random moments while it plays and saves: after every kill the
// store opens cleanly and its level is at least the last level whose win screen was shown, so no
// progress the player saw goes back. SLOPESHIFT_KILL_ROUNDS sets the number of kills (default 50;
// scripts/kill-test.sh runs 500).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "engine/common/log.h"
#include "engine/kill_child.h"
#include "engine/storage/save_store.h"
#include "engine/storage/save_store_flusher.h"
#include "engine/temp_folder.h"
#include "game_scene_fixture.h"

namespace {

using States = game::Game::States;

class GameKillTest : public game_testing::GameSceneTest {
protected:
    // Child side: plays level after level in the small game, saving as the app does (the periodic
    // flusher plus the game's own at-once flushes), and reports each level once its win screen
    // has been drawn.
    [[noreturn]] void Play(const std::filesystem::path& file, int ackFd) {
        engine::Log::SetEcho(false);
        engine::SaveStore store(file);
        engine::SaveStore::SetCurrent(&store);
        scene->AddSystem(std::make_unique<engine::SaveStoreFlusher>(*scene));
        Start();
        engine::SceneObject* winScreen = Find("Canvas/MenuWin");
        if (!winScreen || !game()) ::_exit(3);
        for (;;) {
            for (int i = 0; game()->state() == States::Home; ++i) {
                if (i > 1000) ::_exit(8);
                Click("Canvas/MenuHome/bPlay");
                Frame();
            }
            // Some frames of play: pick-ups and counters go through the store meanwhile.
            for (int i = 0; i < 3; ++i) {
                store.SetInt("FRAMES_PLAYED", store.GetInt("FRAMES_PLAYED") + 1);
                Frame();
            }
            if (game()->state() == States::Playing) game()->Win();  // else the finish was reached already
            if (game()->state() != States::Win) ::_exit(4);
            // The frame draws the screen; once it has, the player has seen the level.
            for (int i = 0; !winScreen->activeInHierarchy(); ++i) {
                if (i > 100000) ::_exit(5);
                Frame();
            }
            int32_t shown = level();
            if (::write(ackFd, &shown, sizeof shown) != sizeof shown) ::_exit(6);
            // Home; the button works from the frame after the screen started.
            for (int i = 0; game()->state() != States::Home; ++i) {
                if (i > 1000) ::_exit(7);
                Frame();
                Click("Canvas/MenuWin/bNext");
            }
        }
    }
};

int Rounds() {
    const char* text = std::getenv("SLOPESHIFT_KILL_ROUNDS");
    int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 50;
}

TEST_F(GameKillTest, AKillNeverTakesBackALevelWhoseWinScreenWasShown) {
    TempFolder folder;
    const auto file = folder / "save.sqlite";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> winsBeforeKill(0, 3);
    std::uniform_int_distribution<int> delayUs(0, 20000);

    const int rounds = Rounds();
    int32_t lastShown = 0;
    int wins = 0, killed = 0;
    for (int round = 0; round < rounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            Play(file, fds[1]);
        }
        ::close(fds[1]);
        ChildGuard guard{pid};
        const int waitFor = winsBeforeKill(rng);
        int32_t n;
        for (int i = 0; i < waitFor; ++i) {
            if (!ReadAck(fds[0], n, 60000)) {
                int status = 0;
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                guard.pid = 0;
                FAIL() << "the game stalled or died in round " << round << " (exit status "
                       << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";
            }
            ASSERT_GT(n, lastShown) << "round " << round;
            lastShown = n;
            ++wins;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        guard.pid = 0;
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++killed;
        while (ReadAck(fds[0], n, 0)) {
            lastShown = n;
            ++wins;
        }
        ::close(fds[0]);

        engine::LogCapture log;
        engine::SaveStore store(file);
        ASSERT_TRUE(store.persistent()) << "round " << round;
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 0) << "round " << round << ": " << log.entries().front().text;
        ASSERT_GE(store.GetInt("LEVEL1", 1), lastShown) << "round " << round << ": a level shown won was lost";
    }
    RecordProperty("wins_shown", wins);
    std::printf("%d kills, %d win screens shown, stored level %d\n", killed, wins, lastShown);
    EXPECT_EQ(killed, rounds);  // every game died by the kill, none stopped by itself
    EXPECT_GT(wins, 0);
    for (auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
}

}  // namespace
