// What the level elements show: a splash where a body drops into water, a crumble along a falling
// bridge and where a breakable bursts. The shipped effect templates are used.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/particle_system.h"
#include "engine/resources/resources.h"
#include "level/crashing_bridge.h"
#include "level/fracturable_object.h"
#include "level/water_splash.h"
#include "level_scene.h"

using namespace engine;
using namespace level_test;

namespace {

int Clones(SceneObject* parent, const std::string& name) {
    int n = 0;
    for (const auto& c : parent->children()) n += c->name == name ? 1 : 0;
    return n;
}

class WaterSplashTest : public ::testing::Test {
protected:
    WaterSplashTest() {
        level.Ground(-3);
        SceneObject* pool = level.scene.CreateObject("Pool", parentObject);
        auto* box = pool->AddComponent<BoxCollider2D>();
        box->SetTrigger(true);
        box->SetSize({40, 2});
        pool->transform().SetPosition({0, -2, 0});  // the surface at y = -1
        splash = pool->AddComponent<game::WaterSplash>();
        splash->fxSplash = Resources::LoadPrefab("Elements/SplashFx");
    }
    LevelScene level;
    SceneObject* parentObject = level.scene.CreateObject("Map");
    game::WaterSplash* splash = nullptr;
};

TEST_F(WaterSplashTest, ABodyDroppingInSplashesOnceAtTheSurfaceAndASlowOneDoesNot) {
    ASSERT_TRUE(splash->fxSplash);
    level.Box("Slow", {-10, -0.45f});  // 0.05 m above the water: enters at about 1 m/s
    level.Box("Falling", {6, 4});
    level.Seconds(3);
    EXPECT_EQ(splash->splashCount(), 1);
    SceneObject* fx = parentObject->Find("SplashFx(Clone)");
    ASSERT_NE(fx, nullptr);
    EXPECT_NEAR(fx->transform().position().x, 6, 0.05f);
    EXPECT_NEAR(fx->transform().position().y, -1, 0.05f);
    int particles = 0;
    for (auto* p : fx->GetComponentsInChildren<ParticleSystem>()) particles += p->particleCount();
    EXPECT_EQ(particles, 0) << "the splash has played out";
}

TEST_F(WaterSplashTest, AVehiclesPartsLandingTogetherMakeOneSplashAndSplashesReuseAFewClones) {
    // A chassis with two wheel bodies under it falls in: one splash.
    RigidBody2D* chassis = level.Box("Chassis", {0, 3.2f}, {2, 0.4f});
    for (float x : {-0.8f, 0.8f}) {
        RigidBody2D* wheel = level.Box("Wheel", {x, 2.75f}, {0.5f, 0.5f});
        wheel->gameObject()->SetParent(chassis->gameObject());
    }
    level.Seconds(1.5f);
    EXPECT_EQ(splash->splashCount(), 1);
    // Ten bodies dropping within a moment: each splashes, on no more than a handful of clones.
    for (int i = 0; i < 10; ++i) level.Box("Drop", {-15.0f + 3 * i, 1.5f + 0.1f * i});
    level.Seconds(1);
    EXPECT_EQ(splash->splashCount(), 11);
    EXPECT_EQ(Clones(parentObject, "SplashFx(Clone)"), game::WaterSplash::kClones);
}

TEST(CrumbleTest, ABridgeCrumblesAlongItsDeckAndABreakableWhereItStood) {
    LevelScene level;
    SceneObject* map = level.scene.CreateObject("Map");
    auto bridgeTemplate = Resources::LoadPrefab("Elements/CrashingBridge");
    auto propTemplate = Resources::LoadPrefab("Elements/Fracturable");
    ASSERT_TRUE(bridgeTemplate && propTemplate);
    SceneObject* bridge = level.scene.Instantiate(*bridgeTemplate->root, map, {10, 2, 0}, Quat{});
    SceneObject* prop = level.scene.Instantiate(*propTemplate->root, map, {-5, 0, 0}, Quat{});
    level.Steps(1);
    bridge->GetComponent<game::CrashingBridge>()->Fall();
    prop->GetComponent<game::FracturableObject>()->DestroyObject();
    level.Steps(1);
    std::vector<SceneObject*> bursts;
    for (const auto& c : map->children())
        if (c->name == "CrumbleFx(Clone)") bursts.push_back(c.get());
    ASSERT_EQ(bursts.size(), 2u);
    std::sort(bursts.begin(), bursts.end(),
              [](SceneObject* a, SceneObject* b) { return a->transform().position().x < b->transform().position().x; });
    // The breakable: centred on its trigger (2.2 m wide, 0.8 m up); the bridge: on its 6 m deck's top.
    struct Want {
        float x, y, width;
    } wants[] = {{-5, 0.8f, 2.2f}, {10, 2.2f, 6}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(bursts[i]->transform().position().x, wants[i].x, 0.01f);
        EXPECT_NEAR(bursts[i]->transform().position().y, wants[i].y, 0.01f);
        auto* fx = bursts[i]->GetComponent<ParticleSystem>();
        ASSERT_NE(fx, nullptr);
        EXPECT_NEAR(fx->boxSize.x, wants[i].width, 0.01f);
        EXPECT_GT(fx->particleCount(), 0);
    }
    Ref<SceneObject> gone = bursts[0];
    level.Seconds(3);
    EXPECT_FALSE(gone) << "a burst removes itself once played";
}

}  // namespace
