// Step cost of a level-sized world (ground loop of 200 vertices, 100 boxes, 10 motorised cars)
// through our layer (a scene frame of one physics step: transform sync, pending forces, hook
// dispatch, write-back) against the same world built straight on Box2D. The ratio of the two
// is the layer's overhead. Both run the same fixed number of steps from the same start.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/common/log.h"
#include "engine/physics/box2d_reference_world.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/physics/wheel_joint_2d.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

constexpr int kSteps = 600;

RigidBody2D* Body(SceneObject* o, float mass) {
    auto* rb = o->AddComponent<RigidBody2D>();
    rb->SetMass(mass);
    return rb;
}

void BuildLevel(Scene& scene, const LevelWorldShape& s) {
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
    state.counters["bodies"] = world.bodyCount() - 1;
}

}  // namespace

BENCHMARK(BM_LevelStepThroughLayer)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelStepRawBox2D)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);
