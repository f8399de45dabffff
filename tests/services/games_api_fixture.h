#pragma once
// The services hub launched in a scene of its own, talking to a local games-API peer over real
// sockets. Frames run with a fixed time step; waiting for the network lets real time pass between
// frames, as a running game does.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/games_api_peer/games_api_peer.h"
#include "base/zv_bootstrapper.h"
#include "engine/save_store_fixture.h"
#include "engine/scene/scene.h"
#include "services/analytics_manager.h"
#include "services/request_manager.h"
#include "services/zv_config.h"
#include "services/zv_manager.h"

class GamesApiTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 16.0f;  // exact in binary: clock sums stay exact

    GamesApiTest() {
        engine::HttpClient::Options options;
        options.connectTimeoutMs = 400;
        options.totalTimeoutMs = 1500;
        zorvan::kitbag::RequestManager::SetHttpOptions(options);
    }
    ~GamesApiTest() override {
        scene.reset();
        zorvan::kitbag::RequestManager::SetBaseOverride("");
        zorvan::kitbag::RequestManager::SetHttpOptions({});
        if (config) {
            config->gameZvId = saved.gameZvId;
            config->ABVersion = saved.ABVersion;
            config->ABSamples = saved.ABSamples;
            config->ABForcedSample = saved.ABForcedSample;
            config->activeLogs = saved.activeLogs;
        }
    }

    void StartPeer(peer::Fault fault = peer::Fault::None) {
        peer = std::make_unique<peer::GamesApiPeer>(std::filesystem::path(), fault);
        peer->stallSeconds = 10;
        std::string error;
        ASSERT_TRUE(peer->Start(0, error)) << error;
        ASSERT_TRUE(zorvan::kitbag::RequestManager::SetBaseOverride(peer->base()));
    }

    // One launch of the application: the hub is cloned and runs its first frame.
    zorvan::kitbag::ZVManager* Launch() {
        scene.reset();
        scene = std::make_unique<engine::Scene>();
        engine::SceneObject* object = game::ZVBootstrapper::ExecuteZVManager(*scene);
        hub = object ? object->GetComponent<zorvan::kitbag::ZVManager>() : nullptr;
        if (hub && !config) {
            config = hub->zvConfig.get();
            saved = {config->gameZvId, config->ABVersion, config->ABSamples, config->ABForcedSample,
                     config->activeLogs};
        }
        scene->Frame(kDt);
        return hub;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene->Frame(kDt);
    }
    // Frames with real time between them until no request waits for its answer; false after
    // `seconds` (a fault the client does not end is a test failure, not a hang).
    bool Settle(double seconds = 5) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            scene->Frame(kDt);
            auto* requests = hub->requestManager.get();
            if (requests->waiting() == 0 && requests->http().inFlight() == 0 && requests->http().queued() == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    zorvan::kitbag::AnalyticsManager* analytics() { return hub->analyticsManager.get(); }

    FreshSaveStore saves;
    std::unique_ptr<peer::GamesApiPeer> peer;
    std::unique_ptr<engine::Scene> scene;
    zorvan::kitbag::ZVManager* hub = nullptr;
    zorvan::kitbag::ZVConfig* config = nullptr;
    // The configuration fields tests change, restored afterwards (the asset is shared).
    struct SavedConfig {
        std::string gameZvId;
        int ABVersion = 1;
        std::vector<std::string> ABSamples;
        std::string ABForcedSample;
        int activeLogs = 0;
    } saved;
};
