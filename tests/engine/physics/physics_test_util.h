#pragma once
// Small scenes for the physics tests: bodies, ground, a two-wheeled car, and a component that
// records the contact hooks it receives.
#include <string>
#include <vector>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/physics/wheel_joint_2d.h"
#include "engine/scene/scene.h"

namespace physics_test {

constexpr float kStep = 0.02f;  // one physics step per frame

inline void Steps(engine::Scene& scene, int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kStep);
}

// Records "enter:Other", "stay:Other", "exit:Other" (triggers) and "center:", "cstay:", "cexit:"
// (contacts), with the last collision kept for inspection.
class HookRecorder : public engine::Component {
public:
    std::vector<std::string> log;
    engine::Collision2D lastCollision;
    std::function<void(engine::Collider2D*)> onTriggerEnter;
    std::function<void(const engine::Collision2D&)> onCollisionEnter;

    int Count(const std::string& entry) const;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
    void OnCollisionEnter2D(const engine::Collision2D& c) override;
    void OnCollisionStay2D(const engine::Collision2D& c) override;
    void OnCollisionExit2D(const engine::Collision2D& c) override;
};

engine::RigidBody2D* AddBody(engine::SceneObject* o, engine::BodyType2D type = engine::BodyType2D::Dynamic,
                             float mass = 1);
// A body with a box collider.
engine::RigidBody2D* MakeBox(engine::Scene& s, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                             engine::BodyType2D type = engine::BodyType2D::Dynamic, float mass = 1);
engine::RigidBody2D* MakeBall(engine::Scene& s, const std::string& name, engine::Vec2 pos, float radius,
                              float mass = 1);
// A static box collider without a body, its top at `top`.
engine::BoxCollider2D* MakeGround(engine::Scene& s, float top = 0, float width = 400);

struct Car {
    engine::RigidBody2D* chassis;
    engine::RigidBody2D* front;
    engine::RigidBody2D* back;
    engine::WheelJoint2D* frontJoint;
    engine::WheelJoint2D* backJoint;
};
// A 2 m car standing on y = 0 at x, wheels on wheel joints of the chassis.
Car MakeCar(engine::Scene& s, const std::string& name, float x, float y = 0);
void Drive(const Car& car, float motorDegreesPerSecond, float maxTorque = 200);

}  // namespace physics_test
