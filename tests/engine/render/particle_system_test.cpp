// Particle effects driven by the frame loop and by hand.
#include <gtest/gtest.h>

#include "engine/render/draw_list.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_view.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

// Gives each test its own scene, whose Frame calls drive the effects in fixed steps of 0.02 s, so
// particle counts can be worked out by hand.
class ParticleTest : public ::testing::Test {
protected:
    // Returns an idle effect that emits nothing by itself, so a test turns on just what it
    // measures. Setting playOnAwake after AddComponent is too late to prevent the first start,
    // which is why the Stop is needed as well; clearing also removes particles that start may have
    // left. The false keeps the stop from reaching child effects.
    ParticleSystem* AddEffect(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject* o = scene.CreateObject(name, parent);
        auto* p = o->AddComponent<ParticleSystem>();
        p->rateOverTime = 0;
        p->playOnAwake = false;
        p->Stop(false, ParticleStopBehavior::StopEmittingAndClear);  // it played on creation
        return p;
    }
    Scene scene;
};

// At 50 per second a 0.02 s frame emits one particle, so 26 frames give 26, plus bursts of 10 and
// 5. The 10 s lifetime means none die during the count, and the 1 s duration keeps the cycle from
// starting over and firing the burst at time 0 again.
TEST_F(ParticleTest, RateAndBurstsEmitOnTheGameClock) {
    auto* p = AddEffect("Coins");
    p->rateOverTime = 50;
    p->bursts = {{0, 10}, {0.5f, 5}};
    p->duration = 1;
    p->startLifetime = {10, 10};
    p->Play();
    scene.Frame(0.02f);  // the first frame only runs the first-active step's frame
    int afterFirst = p->particleCount();
    EXPECT_EQ(afterFirst, 1 + 10);
    for (int i = 0; i < 25; ++i) scene.Frame(0.02f);  // to t = 0.52, past the second burst
    EXPECT_EQ(p->particleCount(), 26 + 10 + 5);
    scene.time.timeScale = 0;  // a stopped clock emits nothing
    scene.Frame(0.02f);
    EXPECT_EQ(p->particleCount(), 26 + 15);
}

// Seven frames reach 0.14 s, past the 0.1 s cycle but short of the 0.3 s lifetime, so emission has
// ended while the particles live. Twelve more reach 0.38 s, when they are gone. That separates
// isEmitting, isPlaying and isStopped.
TEST_F(ParticleTest, AOneShotEffectEndsItsCycleThenDiesOut) {
    auto* p = AddEffect("Burst");
    p->looping = false;
    p->duration = 0.1f;
    p->bursts = {{0, 8}};
    p->startLifetime = {0.3f, 0.3f};
    p->Play();
    scene.Frame(0.02f);
    EXPECT_EQ(p->particleCount(), 8);
    for (int i = 0; i < 6; ++i) scene.Frame(0.02f);
    EXPECT_FALSE(p->isEmitting());
    EXPECT_TRUE(p->isPlaying());  // its particles still show
    for (int i = 0; i < 12; ++i) scene.Frame(0.02f);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->isStopped());
}

TEST_F(ParticleTest, PlayAndStopReachChildEffectsUnlessToldNot) {
    auto* flame = AddEffect("Flame");
    auto* sparks = AddEffect("Sparks", flame->gameObject());
    flame->Play(false);
    EXPECT_TRUE(flame->isEmitting());
    EXPECT_FALSE(sparks->isEmitting());
    flame->Play();
    EXPECT_TRUE(sparks->isEmitting());

    sparks->Emit(3);
    flame->Stop();
    // After a plain Stop, isPlaying is false at once, yet isStopped stays false until the live
    // particles are gone, so the two are not opposites.
    EXPECT_FALSE(flame->isPlaying());
    EXPECT_FALSE(sparks->isPlaying());
    EXPECT_FALSE(sparks->isEmitting());
    EXPECT_EQ(sparks->particleCount(), 3);  // stopping lets live particles finish
    EXPECT_FALSE(sparks->isStopped());
    sparks->Play(false);  // a boost restarted at once, its old flame still fading
    EXPECT_TRUE(sparks->isEmitting());
    flame->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(sparks->particleCount(), 0);
}

// Relies on playOnAwake being on by default, so it cannot use AddEffect, which turns it off.
// Adding the component to an inactive object must not start it; activation does.
TEST_F(ParticleTest, PlayOnAwakeStartsWhenTheObjectIsShown) {
    SceneObject* o = scene.CreateObject("Jet");
    o->SetActive(false);
    auto* p = o->AddComponent<ParticleSystem>();
    EXPECT_FALSE(p->isEmitting());
    o->SetActive(true);
    EXPECT_TRUE(p->isEmitting());
}

// Ten per metre over a 1 m move gives ten particles spaced 0.1 m apart, from 0.1 to 1.0. Zero
// start speed keeps them where they were emitted, so their positions show the emission points.
TEST_F(ParticleTest, ATrailEmitsPerMetreMovedAlongThePathInWorldSpace) {
    auto* p = AddEffect("Trail");
    p->rateOverDistance = 10;
    p->startSpeed = {0, 0};
    p->startLifetime = {5, 5};
    p->Play();
    scene.Frame(0.02f);  // first frame: no movement yet
    p->transform().SetPosition({1, 0, 0});
    scene.Frame(0.02f);
    ASSERT_EQ(p->particleCount(), 10);
    // Spread over the metre just covered, and left behind where they were emitted.
    float minX = 1e9f, maxX = -1e9f;
    for (auto& q : p->particles()) {
        minX = std::min(minX, q.position.x);
        maxX = std::max(maxX, q.position.x);
    }
    EXPECT_NEAR(minX, 0.1f, 1e-4f);
    EXPECT_NEAR(maxX, 1.0f, 1e-4f);
    p->transform().SetPosition({5, 0, 0});
    scene.Frame(0.02f);
    // The front particle is the oldest one, and it must not be carried along when the emitter
    // moves on to x = 5.
    EXPECT_NEAR(p->particles().front().position.x, 0.1f, 1e-4f);
}

// Both effects emit one motionless particle at the origin before their objects move, so the
// simulation space is what sets the results apart.
TEST_F(ParticleTest, LocalSpaceParticlesTravelWithTheEmitterWorldSpaceOnesStayBehind) {
    auto* local = AddEffect("OnPlatform");
    auto* world = AddEffect("InTheAir");
    local->simulationSpace = SimulationSpace::Local;
    for (auto* p : {local, world}) {
        p->startSpeed = {0, 0};
        p->startLifetime = {5, 5};
        p->Emit(1);
    }
    for (auto* p : {local, world}) p->transform().SetPosition({3, 1, 0});
    scene.Frame(0.02f);
    RenderView view;
    view.Update();
    DrawList list;
    local->Collect(list, view);
    world->Collect(list, view);
    ASSERT_EQ(list.items().size(), 2u);
    // Takes the midpoint of the first and third vertices, which are opposite corners of the
    // particle's quad. Items are numbered in the order of the Collect calls, local first, because
    // the list is not sorted here.
    auto centre = [&](size_t item) {
        const DrawItem& it = list.items()[item];
        const auto& v = list.vertices();
        return (v[it.firstVertex].position + v[it.firstVertex + 2].position) / 2;
    };
    EXPECT_NEAR(centre(0).x, view.WorldToPixel({3, 1, 0}).x, 0.01f);  // moved with its object
    EXPECT_NEAR(centre(1).x, view.WorldToPixel({0, 0, 0}).x, 0.01f);  // left where it was emitted
}

// Emit asks for 20 but maxParticles leaves 5. From rest, half a second of gravity gives -9.81 *
// 0.5 = -4.905. Gravity stays on during the last step, so reaching zero also requires drag to take
// away the speed gained within that step.
TEST_F(ParticleTest, GravityDragAndTheParticleCapApply) {
    auto* p = AddEffect("Jet");
    p->maxParticles = 5;
    p->startSpeed = {0, 0};
    p->gravityModifier = 1;
    p->startLifetime = {10, 10};
    p->Emit(20);
    EXPECT_EQ(p->particleCount(), 5);
    p->Simulate(0.5f);
    EXPECT_NEAR(p->particles()[0].velocity.y, -9.81f * 0.5f, 1e-4f);
    p->drag = 1;  // loses the whole speed in one second
    p->Simulate(1.0f);
    EXPECT_NEAR(p->particles()[0].velocity.y, 0.0f, 1e-4f);
}

TEST_F(ParticleTest, TheSceneSeedMakesEffectsRepeatableAndLeavesTheGamesDrawsAlone) {
    // Builds a whole scene per call so that runs share no state, and seeds the game's generator
    // and the effects' generator separately. The effect starts by itself through playOnAwake. The
    // optional pointer receives the game generator's next value after all the emitting.
    auto run = [](uint32_t seed, float* nextGameDraw = nullptr) {
        Scene s;
        s.random.Seed(99);
        s.effectsRandom.Seed(seed);
        auto* p = s.CreateObject("Fx")->AddComponent<ParticleSystem>();
        p->startSpeed = {1, 4};
        p->angle = 40;
        p->rateOverTime = 100;
        for (int i = 0; i < 20; ++i) s.Frame(0.02f);
        std::vector<float> xs;
        for (auto& q : p->particles()) xs.push_back(q.position.x);
        if (nextGameDraw) *nextGameDraw = s.random.Value();
        return xs;
    };
    // Exact float equality is intended: the same seed and the same frame steps must repeat the
    // same positions, not merely similar ones.
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
    // Emitting hundreds of particles drew nothing from the game's generator: game code that
    // draws next (a breakable's throw, a random map) gets what it would without the effect.
    float afterEffects = 0;
    EXPECT_FALSE(run(7, &afterEffects).empty());
    Random untouched(99);
    EXPECT_EQ(afterEffects, untouched.Value());
}

// Turning 90 degrees about z takes up from (0, 1) to (-1, 0). With the speed fixed at 1, velocity
// components equal direction components, so x must stay below -cos(10) = -0.985 and y within
// sin(10) = 0.1736. Another speed would need other limits.
TEST_F(ParticleTest, ConeEmitsWithinItsAngleAroundTheObjectsUp) {
    auto* p = AddEffect("Flame");
    p->angle = 10;
    p->startSpeed = {1, 1};
    p->transform().SetLocalEulerAngles({0, 0, 90});  // up now points to -x
    p->Emit(200);
    for (auto& q : p->particles()) {
        EXPECT_LT(q.velocity.x, -0.98f);  // cos(10 degrees)
        EXPECT_LE(std::abs(q.velocity.y), 0.1737f);
    }
}

TEST_F(ParticleTest, AOneShotCloneRemovesItselfOnceItsLastParticleDied) {
    auto* once = AddEffect("Burst");
    once->looping = false;
    once->duration = 0.2f;
    once->bursts = {{0, 5}};
    once->startLifetime = {0.5f, 0.5f};
    once->destroyWhenDone = true;
    auto* loop = AddEffect("Trail");
    loop->rateOverTime = 20;
    loop->destroyWhenDone = true;
    // Configured before it is attached, so it does not start on being added as the effects from
    // AddEffect do. That leaves an effect that has not played yet, which destroyWhenDone must not
    // take for a finished one.
    auto made = std::make_unique<ParticleSystem>();  // waits to be played, however long
    made->playOnAwake = false;
    made->destroyWhenDone = true;
    auto* idle = static_cast<ParticleSystem*>(scene.CreateObject("NeverPlayed")->AddComponent(std::move(made)));
    // These references turn false when their object is destroyed, which a raw pointer cannot show.
    // After the second loop the burst's component is gone with its object, so the test must not
    // touch it through its raw pointer any more.
    Ref<SceneObject> burst = once->gameObject(), trail = loop->gameObject(), waiting = idle->gameObject();
    once->Play();
    loop->Play();
    for (int i = 0; i < 20; ++i) scene.Frame(0.02f);  // 0.4 s: particles still alive
    ASSERT_TRUE(burst);
    EXPECT_GT(once->particleCount(), 0);
    // The cycle ends at 0.2 s and the particles live 0.5 s; 50 frames in all reach 1.0 s, well
    // past both.
    for (int i = 0; i < 30; ++i) scene.Frame(0.02f);
    EXPECT_FALSE(burst) << "gone once its cycle ended and its particles died";
    EXPECT_TRUE(trail) << "a looping effect never ends by itself";
    EXPECT_TRUE(waiting);
}

}  // namespace
