// Cost of the analytics session record and of the HTTP client's per-frame work, healthy and
// under each network fault of the local games-API peer.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/games_api_peer/games_api_peer.h"
#include "engine/platform/http_client.h"
#include "services/analytics_data.h"

using namespace zorvan::kitbag;
using Clock = std::chrono::steady_clock;

namespace {

AppData BigSession() {
    AppData app;
    app.device_key = std::string(64, 'd');
    app.device_model = "Bench Model";
    app.device_os_version = "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0)";
    app.device_processor_type = "Bench CPU";
    app.game_key = "slopeshift";
    app.game_version = "0.1.0";
    app.game_ab_testing = "1-A";
    app.sdk_version = "1.40.0";
    SessionData s;
    s.key = "0f8fad5b-d9cb-469f-a165-70867728950e";
    s.bundleID = "com.zorvan.slopeshift";
    s.mmp = "TENJIN";
    s.mediation = "APPLOVIN";
    for (int i = 0; i < 50; ++i) s.games.push_back({i + 1, 0.0f, i % 3 ? "WIN" : "LOSE", 20000 + i * 37});
    for (int i = 0; i < 200; ++i) {
        AdData ad{0.0125f + 0.001f * static_cast<float>(i),
                  "FR",
                  "network-" + std::to_string(i % 7),
                  "unit-" + std::to_string(i % 3),
                  "np-" + std::to_string(i),
                  "placement",
                  "creative-" + std::to_string(i)};
        (i % 3 == 0 ? s.ads_rewarded : i % 3 == 1 ? s.ads_interstitial : s.ads_banner).push_back(std::move(ad));
    }
    for (int k = 0; k < 16; ++k) s.events["custom_event_" + std::to_string(k)] = k + 1;
    app.session = std::move(s);
    return app;
}

void BM_SessionBuildAndSerialise(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        AppData app = BigSession();
        std::string body = nlohmann::ordered_json(app).dump();
        bytes = body.size();
        benchmark::DoNotOptimize(body.data());
    }
    state.counters["body_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SessionBuildAndSerialise)->Unit(benchmark::kMicrosecond);

// One frame's Update with 8 requests kept in flight against a server that answers each after
// 20 ms; finished ones are taken and replaced within the frame, as the request manager does.
void BM_HttpClientFrameWith8InFlight(benchmark::State& state) {
    httplib::Server server;
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        res.set_content("{\"ok\":true}", "application/json");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/slow";
    {
        engine::HttpClient client;
        std::vector<engine::HttpClient::Id> ids;
        for (int i = 0; i < 8; ++i) ids.push_back(client.Get(url));
        int64_t completed = 0;
        for (auto _ : state) {
            client.Update();
            for (auto& id : ids)
                if (client.Take(id)) {
                    ++completed;
                    id = client.Get(url);
                }
        }
        state.counters["completed"] = static_cast<double>(completed);
        state.counters["in_flight"] = static_cast<double>(client.inFlight());
    }
    server.stop();
    thread.join();
}
BENCHMARK(BM_HttpClientFrameWith8InFlight)->Unit(benchmark::kMicrosecond);

// Every frame of one session post under each fault of the peer, with a millisecond of real time
// between frames: the time reported is the total spent in Update, "max_frame_ms" the worst frame.
void BM_HttpClientFrameUnderFault(benchmark::State& state) {
    const auto fault = static_cast<peer::Fault>(state.range(0));
    peer::GamesApiPeer peer({}, fault);
    peer.stallSeconds = 10;
    std::string error;
    if (!peer.Start(0, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::HttpClient::Options options;
    options.totalTimeoutMs = 1500;  // the 10-second stall ends at the client's timeout
    engine::HttpClient client(options);
    const std::string body = nlohmann::ordered_json(BigSession()).dump();
    double worst = 0;
    int64_t failed = 0;
    for (auto _ : state) {
        double spent = 0;
        engine::HttpClient::Id id = client.Post(peer.base() + "6/analytics/session", body);
        for (;;) {
            auto start = Clock::now();
            client.Update();
            double frame = std::chrono::duration<double>(Clock::now() - start).count();
            spent += frame;
            worst = std::max(worst, frame);
            if (auto r = client.Take(id)) {
                failed += r->ok() ? 0 : 1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        state.SetIterationTime(spent);
    }
    state.counters["max_frame_ms"] = worst * 1000;
    state.counters["failed"] = static_cast<double>(failed);
}
BENCHMARK(BM_HttpClientFrameUnderFault)
    ->ArgName("fault")
    ->DenseRange(static_cast<int>(peer::Fault::None), static_cast<int>(peer::Fault::Reset))
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
