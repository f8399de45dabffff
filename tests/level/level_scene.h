#pragma once
// Small physics scenes for the level-element tests: ground, tagged bodies and cars placed by
// hand, and an activable that records what it was told.
#include <string>
#include <vector>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/scene.h"
#include "level/a_activable.h"

namespace level_test {

constexpr float kStep = 0.02f;  // one physics step per frame

// Records every Activation it receives.
class RecordingActivable : public game::AActivable {
public:
    std::vector<bool> calls;
    void Activation(bool activation) override { calls.push_back(activation); }
};

class LevelScene {
public:
    engine::Scene scene;

    void Steps(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kStep);
    }
    void Seconds(float s) { Steps(static_cast<int>(s / kStep + 0.5f)); }

    // A static slab with its top at y = `top`.
    engine::BoxCollider2D* Ground(float top = 0, float width = 200);
    // A dynamic box body with its collider on the same object.
    engine::RigidBody2D* Box(const std::string& name, engine::Vec2 pos, engine::Vec2 size = {1, 1}, float mass = 1,
                             const std::string& tag = "Untagged");
    // A box tagged "Car" carrying a CarController, as a vehicle's main body.
    engine::RigidBody2D* Car(engine::Vec2 pos, engine::Vec2 size = {2, 1}, float mass = 1);
    // A trigger box with no body of its own.
    engine::BoxCollider2D* Trigger(const std::string& name, engine::Vec2 pos, engine::Vec2 size);
};

}  // namespace level_test
