// Cost of the save store's write path: 10,000 writes to memory, then the one flush that carries
// them to the file in a single transaction; and what the frame that flushes pays, with the commit
// and sync on the frame (a waited Flush, as before the writer thread) or handed to the writer
// (RequestFlush), on a disk folder (the temporary folder) and a memory folder (/dev/shm).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/save_store.h"

namespace {

struct BenchFolder {
    explicit BenchFolder(std::filesystem::path parent = std::filesystem::temp_directory_path()) {
        std::string pattern = (parent / "slopeshift-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

std::vector<std::string> Keys(int n) {
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back("NAMESKIN" + std::to_string(i) + "1");
    return keys;
}

void BM_TenThousandWritesThenOneFlush(benchmark::State& state) {
    BenchFolder folder;
    engine::SaveStore store(folder.path / "save.sqlite");
    const auto keys = Keys(10000);
    int32_t round = 0;
    for (auto _ : state) {
        ++round;  // new values each round, so every write really reaches the file
        for (size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], round + static_cast<int32_t>(i));
        benchmark::DoNotOptimize(store.Flush());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
BENCHMARK(BM_TenThousandWritesThenOneFlush)->Unit(benchmark::kMillisecond);

// The in-memory half alone: what a frame that writes pays before any flush.
void BM_TenThousandWritesToMemory(benchmark::State& state) {
    engine::SaveStore store;
    const auto keys = Keys(10000);
    int32_t round = 0;
    for (auto _ : state) {
        ++round;
        for (size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], round + static_cast<int32_t>(i));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
BENCHMARK(BM_TenThousandWritesToMemory)->Unit(benchmark::kMillisecond);

// A flush with a single changed key: the fixed cost of the timer's flush.
void BM_FlushOfOneChange(benchmark::State& state) {
    BenchFolder folder;
    engine::SaveStore store(folder.path / "save.sqlite");
    int32_t round = 0;
    for (auto _ : state) {
        store.SetInt("COINS", ++round);
        benchmark::DoNotOptimize(store.Flush());
    }
}
BENCHMARK(BM_FlushOfOneChange)->Unit(benchmark::kMicrosecond);

// The frame that flushes: a frame's worth of changed values (a level's counters, coins, skins),
// then the flush as the frame path runs it. Arguments: 0 the frame waits for the commit and sync,
// 1 the writer thread does them; 0 disk folder, 1 memory folder. Between frames the writer is let
// finish (not timed), as it does within the second between two timer flushes.
void BM_FrameThatFlushes(benchmark::State& state) {
    const bool handedToWriter = state.range(0) == 1;
    const bool memoryFolder = state.range(1) == 1;
    if (memoryFolder && !std::filesystem::is_directory("/dev/shm")) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    BenchFolder folder(memoryFolder ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path());
    engine::SaveStore store(folder.path / "save.sqlite");
    const auto keys = Keys(200);
    for (size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<int32_t>(i));
    store.Flush();
    int32_t round = 0;
    engine::SaveStore::Ticket ticket = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < 20; ++i) store.SetInt(keys[(round * 20 + i) % keys.size()], round);
        if (handedToWriter) ticket = store.RequestFlush();
        else benchmark::DoNotOptimize(store.Flush());
        state.PauseTiming();
        store.Wait(ticket);
        state.ResumeTiming();
    }
    state.SetLabel(std::string(handedToWriter ? "writer thread" : "on the frame") + ", " +
                   (memoryFolder ? "memory folder" : "disk folder"));
}
BENCHMARK(BM_FrameThatFlushes)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"writer", "memory"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
