// Cost of the save store's write path: 10,000 writes to memory, then the one flush that carries
// them to the file in a single transaction.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/save_store.h"

namespace {

struct BenchFolder {
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "slopeshift-bench-XXXXXX").string();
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

}  // namespace
