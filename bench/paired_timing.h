#pragma once
// Two pieces of work timed in turn, one pair per benchmark iteration, inside one process: the
// median of the per-pair ratios cancels what the machine does to both (frequency, other load).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

class PairedTiming {
public:
    template <class A, class B> void Run(benchmark::State& state, A&& measured, B&& reference) {
        using Clock = std::chrono::steady_clock;
        _measured.reserve(static_cast<size_t>(state.max_iterations));
        _reference.reserve(static_cast<size_t>(state.max_iterations));
        _ratios.reserve(static_cast<size_t>(state.max_iterations));
        for (auto _ : state) {
            auto t0 = Clock::now();
            measured();
            auto t1 = Clock::now();
            reference();
            auto t2 = Clock::now();
            double m = std::chrono::duration<double, std::micro>(t1 - t0).count();
            double r = std::chrono::duration<double, std::micro>(t2 - t1).count();
            _measured.push_back(m);
            _reference.push_back(r);
            if (r > 0) _ratios.push_back(m / r);
        }
    }
    // As Run, but a pair counts only when `kept()`, asked after it, says the two did the same
    // work (the measured side made the one physics step the reference made); otherwise it is
    // timed again after `prepare()`, which runs untimed before every pair and may set the
    // measured side up afresh. Each iteration ends with one kept pair (or `maxTries` dropped
    // ones); `dropped_pairs` counts those left out.
    template <class P, class A, class B, class K>
    void Run(benchmark::State& state, P&& prepare, A&& measured, B&& reference, K&& kept, int maxTries = 20) {
        using Clock = std::chrono::steady_clock;
        _measured.reserve(static_cast<size_t>(state.max_iterations));
        _reference.reserve(static_cast<size_t>(state.max_iterations));
        _ratios.reserve(static_cast<size_t>(state.max_iterations));
        for (auto _ : state) {
            for (int attempt = 0; attempt < maxTries; ++attempt) {
                prepare();
                auto t0 = Clock::now();
                measured();
                auto t1 = Clock::now();
                reference();
                auto t2 = Clock::now();
                if (!kept()) {
                    ++_dropped;
                    continue;
                }
                double m = std::chrono::duration<double, std::micro>(t1 - t0).count();
                double r = std::chrono::duration<double, std::micro>(t2 - t1).count();
                _measured.push_back(m);
                _reference.push_back(r);
                if (r > 0) _ratios.push_back(m / r);
                break;
            }
        }
        state.counters["dropped_pairs"] = static_cast<double>(_dropped);
    }
    // `ratio` is the median ratio; `<prefix>_us` and `raw_us` the medians of each side.
    void Report(benchmark::State& state, const std::string& ratio, const std::string& measuredName) {
        state.counters[ratio] = Median(_ratios);
        state.counters[measuredName] = Median(_measured);
        state.counters["raw_us"] = Median(_reference);
    }

private:
    static double Median(std::vector<double> v) {
        if (v.empty()) return 0;
        auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
        std::nth_element(v.begin(), mid, v.end());
        return *mid;
    }
    std::vector<double> _measured, _reference, _ratios;
    int64_t _dropped = 0;
};

}  // namespace bench
