/*
 * Builds the ground, bodies, cars and triggers that level tests place in a scene. Each helper
 * creates a named object, positions it, adds its components and returns the one a test goes on to
 * use.
 */
#include "level_scene.h"

#include "engine/reflection/type_registry.h"
#include "vehicles/car_controller.h"

namespace level_test {

using namespace engine;

ENGINE_REGISTER_COMPONENT(RecordingActivable, "LevelTestRecordingActivable", engine::priority::kDefault);

BoxCollider2D* LevelScene::Ground(float top, float width) {
    SceneObject* o = scene.CreateObject("Ground");
    // The slab is 2 high and centred on its object, so the centre goes 1 below the wanted top: a
    // top of -3 gives a centre at -4, spanning -5 to -3.
    o->transform().SetPosition({0, top - 1, 0});
    auto* box = o->AddComponent<BoxCollider2D>();
    box->SetSize({width, 2});
    return box;
}

RigidBody2D* LevelScene::Box(const std::string& name, Vec2 pos, Vec2 size, float mass, const std::string& tag) {
    SceneObject* o = scene.CreateObject(name);
    o->tag = tag;
    o->transform().SetPosition({pos.x, pos.y, 0});
    auto* rb = o->AddComponent<RigidBody2D>();
    rb->SetMass(mass);
    o->AddComponent<BoxCollider2D>()->SetSize(size);
    return rb;
}

RigidBody2D* LevelScene::Car(Vec2 pos, Vec2 size, float mass) {
    RigidBody2D* rb = Box("Car", pos, size, mass, "Car");
    // The controller is handed the very body that the caller gets back.
    rb->gameObject()->AddComponent<game::CarController>()->rbody2D = rb;
    return rb;
}

BoxCollider2D* LevelScene::Trigger(const std::string& name, Vec2 pos, Vec2 size) {
    SceneObject* o = scene.CreateObject(name);
    o->transform().SetPosition({pos.x, pos.y, 0});
    auto* box = o->AddComponent<BoxCollider2D>();
    box->SetSize(size);
    box->SetTrigger(true);
    return box;
}

}  // namespace level_test
