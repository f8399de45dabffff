// Physics layer against raw Box2D on the same world. The plain step benchmarks time a
// level-sized world (ground loop of 200 vertices, 100 boxes, 10 motorised cars) each on its own;
// the ratio benchmarks build one world twice, through the layer (a scene frame of one physics
// step: transform sync, pending forces, hook dispatch, write-back) and straight on Box2D, and
// step the two in turn, publishing the median per-step ratio as `ratio_vs_raw`.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <box2d/box2d.h>
#include "box2d_reference_world.h"

#include "engine/common/log.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/physics/wheel_joint_2d.h"
#include "engine/scene/scene.h"
#include "paired_timing.h"
#include "shipped_game.h"

using namespace engine;
using bench::Box2DReferenceWorld;
using bench::LevelWorldShape;

namespace {

constexpr int kSteps = 600;
constexpr int kRatioSteps = 1500;

RigidBody2D* Body(SceneObject* o, float mass) {
    auto* rb = o->AddComponent<RigidBody2D>();
    rb->SetMass(mass);
    return rb;
}

void BuildLevel(Scene& scene, const LevelWorldShape& s) {
    PhysicsWorld::Of(scene).SetAllowSleeping(s.allowSleeping);
    SceneObject* ground = scene.CreateObject("Ground");
    std::vector<Vec2> outline;
    int top = s.groundVertices - 2;
    for (int i = 0; i < top; ++i) {
        float x = -100.0f + 200.0f * static_cast<float>(i) / static_cast<float>(top - 1);
        outline.push_back({x, s.GroundHeight(x)});
    }
    outline.push_back({100, -10});
    outline.push_back({-100, -10});
    ground->AddComponent<PolygonCollider2D>()->SetPoints(outline);
    for (int i = 0; i < s.boxes; ++i) {
        SceneObject* o = scene.CreateObject("Box");
        o->tag = "PropsRb";
        o->transform().SetPosition({s.BoxX(i), s.BoxY(i) + s.GroundHeight(s.BoxX(i)), 0});
        Body(o, 1);
        o->AddComponent<BoxCollider2D>();
    }
    for (int i = 0; i < s.balls; ++i) {
        SceneObject* o = scene.CreateObject("Ball");
        o->transform().SetPosition({s.BallX(i), s.BallY(i) + s.GroundHeight(s.BallX(i)), 0});
        Body(o, 0.3f);
        o->AddComponent<CircleCollider2D>()->SetRadius(LevelWorldShape::kBallRadius);
    }
    for (int k = 0; k < s.cars; ++k) {
        float x = s.CarX(k);
        SceneObject* car = scene.CreateObject("Car");
        car->transform().SetPosition({x, LevelWorldShape::kCarY + s.GroundHeight(x), 0});
        Body(car, 0.8f);
        car->AddComponent<BoxCollider2D>()->SetSize({2, 0.4f});
        for (float dx : {0.7f, -0.7f}) {
            SceneObject* w = car->CreateChild("Wheel");
            w->transform().SetLocalPosition({dx, -0.5f, 0});
            RigidBody2D* rb = Body(w, 0.5f);
            w->AddComponent<CircleCollider2D>()->SetRadius(0.4f);
            auto* j = car->AddComponent<WheelJoint2D>();
            j->SetAnchor({dx, -0.5f});
            j->SetSuspension({0.7f, 5.0f, 90.0f});
            j->SetConnectedBody(rb);
            j->SetMotor({LevelWorldShape::kMotorDegreesPerSecond, LevelWorldShape::kMotorTorque});
        }
    }
}

void BM_LevelStepThroughLayer(benchmark::State& state) {
    Log::SetEcho(false);
    Scene scene;
    BuildLevel(scene, LevelWorldShape{});
    for (auto _ : state) scene.Frame(0.02f);
    state.counters["bodies"] = 130;
}

void BM_LevelStepRawBox2D(benchmark::State& state) {
    Box2DReferenceWorld world{LevelWorldShape{}};
    for (auto _ : state) world.Step();
    state.counters["bodies"] = world.bodyCount() - 2;
}

// 151 bodies: the ground, 100 boxes, 20 balls and ten cars of three bodies; sleeping on or off.
void BM_LayerVsRaw151Bodies(benchmark::State& state) {
    Log::SetEcho(false);
    LevelWorldShape shape;
    shape.balls = 20;
    shape.allowSleeping = state.range(0) != 0;
    Scene scene;
    BuildLevel(scene, shape);
    Box2DReferenceWorld raw{shape};
    bench::PairedTiming timing;
    timing.Run(
        state, [&] { scene.Frame(0.02f); }, [&] { raw.Step(); });
    timing.Report(state, "ratio_vs_raw", "layer_us");
    state.counters["bodies"] = raw.bodyCount() - 1;  // without the anchor body
    state.counters["awake_at_end"] = raw.awakeBodyCount();
}

// A shipped map as the game shows it, with 200 props dropped along its road and left to come to
// rest; the raw world is a copy of the layer's world once they rest.
void BM_LayerVsRawMapWith200RestingProps(benchmark::State& state) {
    const int map = static_cast<int>(state.range(0));
    bench::ShippedGame game(map);
    if (!game.ok()) {
        state.SkipWithError("the game scene does not load");
        return;
    }
    Scene& scene = game.scene();
    PhysicsWorld& physics = PhysicsWorld::Of(scene);
    // Props fall where a ray down from above finds ground, a metre apart from 40 m before the
    // start on; when the road is short, the next row goes on top of the first.
    int placed = 0;
    for (int row = 0; placed < 200 && row < 4; ++row) {
        for (int i = 0; placed < 200 && i < 400; ++i) {
            float x = -40.0f + 1.0f * static_cast<float>(i) + 0.5f * static_cast<float>(row % 2);
            RaycastHit2D hit = Physics2D::Raycast(scene, {x, 60.0f}, {0, -1}, 200.0f, Physics2D::kDefaultRaycastLayers);
            if (!hit) continue;
            SceneObject* o = scene.CreateObject("Prop");
            o->tag = "PropsRb";
            o->transform().SetPosition({x, hit.point.y + 0.6f + 0.9f * static_cast<float>(row), 0});
            Body(o, 1);
            o->AddComponent<BoxCollider2D>()->SetSize({0.8f, 0.8f});
            ++placed;
        }
    }
    game.Frames(400);
    auto raw = Box2DReferenceWorld::CopyOf(physics.world());
    bench::PairedTiming timing;
    timing.Run(
        state, [&] { physics.PhysicsStep(); }, [&] { raw->Step(scene.time.fixedDeltaTime); });
    timing.Report(state, "ratio_vs_raw", "layer_us");
    state.counters["props"] = placed;
    state.counters["bodies"] = raw->bodyCount();
    state.counters["awake_at_end"] = raw->awakeBodyCount();
    state.counters["joints_not_copied"] = raw->skippedJoints();
    // Asleep alike in both worlds, or the two do different work.
    int layerAwake = 0;
    for (const b2Body* b = physics.world().GetBodyList(); b; b = b->GetNext())
        if (b->GetType() != b2_staticBody && b->IsAwake()) ++layerAwake;
    state.counters["layer_awake_at_end"] = layerAwake;
}

}  // namespace

BENCHMARK(BM_LevelStepThroughLayer)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelStepRawBox2D)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayerVsRaw151Bodies)
    ->ArgName("sleeping")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(kRatioSteps)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayerVsRawMapWith200RestingProps)
    ->ArgName("map")
    ->Arg(1)
    ->Iterations(kRatioSteps)
    ->Unit(benchmark::kMicrosecond);
