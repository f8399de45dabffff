// Steady frames of the shipped game allocate nothing: this program counts every operator new on
// the main thread while a test asks it to, and keeps the call stacks of the first few so a
// failure says where they came from.
#include <execinfo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "base/zv_bootstrapper.h"
#include "engine/audio/clip_preparer.h"
#include "engine/common/log.h"
#include "engine/platform/http_client.h"
#include "engine/resources/resources.h"
#include "engine/save_store_fixture.h"
#include "engine/scene/scene.h"
#include "engine/storage/data_directory.h"
#include "engine/temp_folder.h"
#include "engine/ui/button.h"
#include "flow/game.h"
#include "services/request_manager.h"
#include "services/zv_manager.h"
#include "screens/menu_home.h"

namespace {

constexpr int kKeptStacks = 64;
constexpr int kStackDepth = 24;

thread_local bool tCounting = false;
int gAllocations = 0;
void* gStacks[kKeptStacks][kStackDepth];
int gStackSizes[kKeptStacks];

void NoteAllocation() {
    if (!tCounting) return;
    tCounting = false;  // backtrace may allocate on its first use
    if (gAllocations < kKeptStacks) gStackSizes[gAllocations] = backtrace(gStacks[gAllocations], kStackDepth);
    ++gAllocations;
    tCounting = true;
}

void* Allocate(std::size_t size) {
    NoteAllocation();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    NoteAllocation();
    std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    NoteAllocation();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    NoteAllocation();
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

// Allocations made by `frames` frames of `dt`, with the stacks of the first ones.
struct Count {
    int allocations = 0;
    std::string stacks;
};

// The first of our own functions in a stack (not the allocator's or the standard library's).
std::string CallSite(void* const* frames, int n) {
    char** names = backtrace_symbols(frames, n);
    std::string site = "?";
    for (int i = 1; names && i < n; ++i) {
        std::string name = names[i];
        bool ours = name.find("_ZN6engine") != std::string::npos || name.find("_ZN4game") != std::string::npos ||
            name.find("_ZN6zorvan") != std::string::npos;
        if (ours && name.find("engine3Ref") == std::string::npos) {
            site = name.substr(0, name.find(' '));
            break;
        }
    }
    std::free(names);
    return site;
}

Count CountFrames(engine::Scene& scene, int frames, float dt) {
    gAllocations = 0;
    tCounting = true;
    for (int i = 0; i < frames; ++i) scene.Frame(dt);
    tCounting = false;
    Count c{gAllocations, {}};
    std::map<std::string, int> sites;
    for (int k = 0; k < std::min(gAllocations, kKeptStacks); ++k) ++sites[CallSite(gStacks[k], gStackSizes[k])];
    for (auto& [site, n] : sites) c.stacks += "  " + std::to_string(n) + " x " + site + "\n";
    if (!sites.empty()) c.stacks = "first allocations by caller:\n" + c.stacks;
    return c;
}

class SteadyFrameTest : public ::testing::Test {
protected:
    SteadyFrameTest() {
        engine::Log::SetEcho(false);
        engine::DataDirectory::SetOverride(folder.path());
        // The services' requests go to a local port nothing listens on: each is refused at once,
        // whatever this machine's network and name lookups do (they can take many seconds).
        zorvan::kitbag::RequestManager::SetBaseOverride("http://127.0.0.1:9/v");
        _started = engine::HttpEvents::Started().AddListener([this](const engine::HttpRequestInfo&) {
            ++_open;
            ++_traffic;
        });
        _completed = engine::HttpEvents::Completed().AddListener([this](const engine::HttpResponse&) {
            --_open;
            ++_traffic;
        });
    }
    ~SteadyFrameTest() override {
        Stop();
        engine::HttpEvents::Started().RemoveListener(_started);
        engine::HttpEvents::Completed().RemoveListener(_completed);
        engine::DataDirectory::SetOverride({});
        zorvan::kitbag::RequestManager::SetBaseOverride("");
    }
    // The shipped game as the app starts it, on the map of `level`, in a fresh scene.
    bool Start(int level) {
        Stop();
        saves.store.SetInt("LEVEL1", level);
        scene = std::make_unique<engine::Scene>();
        game::ZVBootstrapper::ExecuteZVManager(*scene);
        auto prefab = engine::Resources::LoadPrefab("Scenes/Game");
        if (!prefab || !scene->Instantiate(*prefab->root)) return false;
        scene->Frame(0.02f);
        return true;
    }
    void Stop() {
        if (scene) scene->Quit();
        scene.reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene->Frame(1.0f / 60.0f);
    }
    // The services' requests made at start are answered (here: failed, there is no network) at
    // a time of the network's choosing; an answer is not a steady frame, so they are awaited.
    // The services take one answer a frame, so an answer can still wait for its callback after
    // the network has answered everything.
    static size_t AwaitingCallbacks() {
        zorvan::kitbag::ZVManager* hub = zorvan::kitbag::ZVManager::instance.get();
        zorvan::kitbag::RequestManager* requests = hub ? hub->requestManager.get() : nullptr;
        return requests ? requests->waiting() : 0;
    }
    void AwaitAnswers() {
        auto waiting = [this] { return _open > 0 || AwaitingCallbacks() > 0; };
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (waiting() && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Frames(1);
        }
        ASSERT_FALSE(waiting()) << "requests still unanswered after 20 s";
    }
    // Frames of 1/60 s with no request made or answered, and no answer handed to the services,
    // among them. The services send again
    // some time after a failure, counted from when the failure came in, which is the network's
    // choice: on a loaded machine a new request can fall inside the frames counted. Such frames
    // are not steady ones, so the count is taken again (a few times; network traffic in every
    // attempt is a fault of its own).
    Count CountSteadyFrames(int frames) {
        for (int attempt = 1;; ++attempt) {
            AwaitAnswers();
            // Copies of a sound for a pitch it has not had yet (the engine hum of a car still
            // settling) are made on a worker and taken on a later frame: not a steady frame either.
            engine::ClipPreparer::Get().WaitIdle();
            Frames(2);
            const int before = _traffic;
            const size_t callbacks = AwaitingCallbacks();
            Count c = CountFrames(*scene, frames, 1.0f / 60.0f);
            if (_traffic == before && AwaitingCallbacks() == callbacks) return c;
            if (attempt == 5) {
                ADD_FAILURE() << "network requests made or answered in each of 5 attempts of " << frames << " frames";
                return c;
            }
        }
    }
    TempFolder folder;
    FreshSaveStore saves;
    std::unique_ptr<engine::Scene> scene;

private:
    int _open = 0;  // requests started and not yet answered
    int _traffic = 0;  // requests started and answered so far
    engine::ListenerId _started = 0, _completed = 0;
};

// Frames of 1/60 s: some run a physics step, some none.
TEST_F(SteadyFrameTest, TheIdleHomeScreenAllocatesNothingFrameToFrame) {
    ASSERT_TRUE(Start(1));
    Frames(300);
    Count c = CountSteadyFrames(300);
    EXPECT_EQ(c.allocations, 0) << c.stacks;
}

// Every shipped map being played, the car left at rest at its start.
TEST_F(SteadyFrameTest, APlayedMapAtRestAllocatesNothingFrameToFrame) {
    for (int level = 1; std::filesystem::exists(std::string(SLOPESHIFT_ASSETS_DIR) + "/Resources/Maps/Map" +
                                                std::to_string(level - 1) + ".json");
         ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(Start(level));
        game::Game* g = game::Game::instance.get();
        ASSERT_TRUE(g && g->menuHome && g->menuHome->bPlay);
        g->menuHome->bPlay->Click();
        Frames(300);
        ASSERT_EQ(g->state(), game::Game::States::Playing);
        Count c = CountSteadyFrames(300);
        EXPECT_EQ(c.allocations, 0) << c.stacks;
    }
}

}  // namespace
