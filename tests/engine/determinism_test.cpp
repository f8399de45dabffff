/*
 * Runs a scene without a window for 1000 frames of 1/60 s and folds the final root positions and
 * root count into one 64-bit hash. The components draw from the scene's shared generator in both
 * their fixed and frame updates, so a change in the order of calls shifts the later draws and with
 * them the hash.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/scene/scene.h"

using namespace engine;

namespace {

// Wanders by random kicks, spawns and destroys others: enough ordering and generator use to
// expose any run-to-run difference of the loop.
struct Wanderer : Component {
    Vec3 velocity;
    int age = 0;
    void OnFixedUpdate() override {
        Random& rnd = scene()->random;
        velocity += Vec3{rnd.Range(-1.0f, 1.0f), rnd.Range(-1.0f, 1.0f), 0} * 0.1f;
        transform().SetLocalPosition(transform().localPosition() + velocity * scene()->time.fixedDeltaTime);
    }
    void OnUpdate() override {
        // The order of the conditions matters: the draw comes before the size check, so reaching
        // 60 roots stops the spawning but not the use of the generator.
        if (++age % 37 == 0 && scene()->random.Range(0, 3) == 0 && scene()->roots().size() < 60) {
            auto* w = scene()->CreateObject("Child")->AddComponent<Wanderer>();
            w->velocity = velocity;
        }
        if (age > 200 && scene()->random.Value() < 0.01f) scene()->Destroy(gameObject());
    }
    void OnStart() override {
        InvokeRepeating(0.3f, 0.7f, [this] { velocity = velocity * 0.5f; });
    }
};

uint64_t RunAndHash(uint32_t seed) {
    Scene scene;
    scene.random.Seed(seed);
    for (int i = 0; i < 10; ++i) scene.CreateObject("W")->AddComponent<Wanderer>();
    for (int f = 0; f < 1000; ++f) scene.Frame(1.0f / 60.0f);
    uint64_t h = 1469598103934665603ull;
    // FNV-1a over raw bytes: a difference in the last bit of a float counts, and so does the order
    // of the roots.
    auto mix = [&](const void* p, size_t n) {
        for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
    };
    for (auto& r : scene.roots()) {
        Vec3 pos = r->transform().position();
        mix(&pos, sizeof pos);
    }
    size_t n = scene.roots().size();
    mix(&n, sizeof n);
    return h;
}

TEST(DeterminismTest, TwoHeadlessRunsWithOneSeedAreIdentical) {
    uint64_t a = RunAndHash(7), b = RunAndHash(7), c = RunAndHash(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

}  // namespace
