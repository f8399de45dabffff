// A writer process killed with SIGKILL at random moments must leave a store that opens cleanly and
// holds every value the writer saw flushed.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "engine/common/log.h"
#include "engine/kill_child.h"
#include "engine/storage/save_store.h"
#include "temp_folder.h"

using namespace engine;

namespace {

// prefix + decimal n; appended rather than concatenated, which GCC 12 at -O3 misreads (-Wrestrict).
std::string Numbered(const char* prefix, int32_t n) {
    std::string text(prefix);
    text += std::to_string(n);
    return text;
}

// Child side: writes generation n under its own key plus a few shared keys, flushes, and reports n
// through the pipe once the flush has returned.
[[noreturn]] void RunWriter(const std::filesystem::path& file, int32_t first, int ackFd) {
    Log::SetEcho(false);
    SaveStore store(file);
    for (int32_t n = first; n < first + 1000000; ++n) {
        store.SetInt(Numbered("i", n), n);
        store.SetInt("count", n);
        store.SetFloat("half", n * 0.5f);
        store.SetString("last", Numbered("generation ", n));
        if (store.Flush() && ::write(ackFd, &n, sizeof n) != sizeof n) break;
    }
    ::_exit(0);
}

TEST(SaveStoreKillTest, AKilledWriterLeavesAValidFileWithEveryFlushedValue) {
    TempFolder folder;
    const auto file = folder / "save.sqlite";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> flushesBeforeKill(0, 4);
    std::uniform_int_distribution<int> delayUs(0, 3000);

    std::vector<int32_t> acked;
    int32_t next = 0;
    int killedMidRun = 0;
    constexpr int kRounds = 25;
    for (int round = 0; round < kRounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            RunWriter(file, next, fds[1]);
        }
        ::close(fds[1]);
        ChildGuard guard{pid};
        // Let the writer get a few flushes done (none: the kill may land while it opens the file),
        // then kill it at a random moment of its loop. Counting flushes rather than waiting a
        // fixed time keeps the test meaningful on a loaded machine.
        const int waitFor = flushesBeforeKill(rng);
        int32_t n;
        for (int i = 0; i < waitFor; ++i) {
            ASSERT_TRUE(ReadAck(fds[0], n, 30000)) << "writer stalled or died in round " << round;
            acked.push_back(n);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        guard.pid = 0;
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++killedMidRun;
        while (ReadAck(fds[0], n, 0)) acked.push_back(n);
        ::close(fds[0]);
        if (!acked.empty()) next = acked.back() + 1;

        LogCapture log;
        SaveStore store(file);
        ASSERT_TRUE(store.persistent()) << "round " << round;
        ASSERT_EQ(log.Count(LogLevel::Error), 0) << "round " << round << ": " << log.entries().front().text;
        for (int32_t g : acked) ASSERT_EQ(store.GetInt(Numbered("i", g), -1), g) << "round " << round;
        if (!acked.empty()) {
            // Later flushes may have landed without their report reaching us; never earlier ones.
            int32_t count = store.GetInt("count", -1);
            EXPECT_GE(count, acked.back());
            EXPECT_EQ(store.GetFloat("half"), count * 0.5f);
            EXPECT_EQ(store.GetString("last"), Numbered("generation ", count));
        }
    }
    RecordProperty("flushes_acknowledged", static_cast<int>(acked.size()));
    EXPECT_EQ(killedMidRun, kRounds);  // every writer died by the kill, none stopped by itself
    for (auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
}

}  // namespace
