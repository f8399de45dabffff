// One frame (one physics step) of the showcase map with every element switched on and vehicles
// and props on the effectors, the platform and the button, as a busy level plays.
#include <benchmark/benchmark.h>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "level/a_activable.h"
#include "level/brick_spawner.h"
#include "vehicles/car_controller.h"

namespace {

engine::RigidBody2D* Body(engine::Scene& scene, const char* tag, engine::Vec2 at, float mass) {
    engine::SceneObject* o = scene.CreateObject(tag);
    o->tag = tag;
    o->transform().SetPosition({at.x, at.y, 0});
    auto* rb = o->AddComponent<engine::RigidBody2D>();
    rb->SetMass(mass);
    o->AddComponent<engine::BoxCollider2D>()->SetSize({1.6f, 0.8f});
    if (std::string(tag) == "Car") o->AddComponent<game::CarController>()->rbody2D = rb;
    return rb;
}

void BM_ShowcaseStepAllActive(benchmark::State& state) {
    engine::Scene scene;
    auto prefab = engine::Resources::LoadPrefab("Maps/Showcase");
    if (!prefab || !prefab->root) {
        state.SkipWithError("Maps/Showcase did not load");
        return;
    }
    engine::SceneObject* map = scene.Instantiate(*prefab->root);
    scene.Frame(0.02f);
    for (auto* element : map->GetComponentsInChildren<game::AActivable>())
        if (!dynamic_cast<game::BrickSpawner*>(element)) element->Activation(true);
    map->Find("BrickSpawner")->GetComponent<game::BrickSpawner>()->Activation(true);
    // Vehicles and props where the elements act on them.
    for (float x : {12.0f, 24.0f, 32.0f, 44.0f, 56.0f, 96.0f, 115.0f, 140.0f}) Body(scene, "Car", {x, 1.2f}, 1.5f);
    for (float x : {13.0f, 57.0f, 97.0f, 126.0f}) Body(scene, "PropsRb", {x, 2.5f}, 1);
    for (int i = 0; i < 50; ++i) scene.Frame(0.02f);
    for (auto _ : state) scene.Frame(0.02f);
}
BENCHMARK(BM_ShowcaseStepAllActive)->Unit(benchmark::kMicrosecond);

}  // namespace
