/*
 * Simulates a small fixed scene and hashes the final state of its bodies into a hex string. Runs
 * that end with the same float bits give the same text, so comparing strings compares simulation
 * results. The scene combines a leaning stack of boxes with a motor-driven wheel on a chassis,
 * covering contacts, friction and a joint.
 */
#include "engine/physics/physics_fingerprint.h"

#include <cstdio>
#include <cstring>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/physics/wheel_joint_2d.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

std::string Compute() {
    Scene scene;
    SceneObject* ground = scene.CreateObject("Ground");
    ground->transform().SetPosition({0, -1, 0});
    ground->AddComponent<BoxCollider2D>()->SetSize({60, 2});
    // The order of this list is the hash order: four boxes, chassis, wheel.
    std::vector<RigidBody2D*> bodies;
    for (int i = 0; i < 4; ++i) {
        SceneObject* box = scene.CreateObject("Box");
        // The ground's top is at y = 0, so the unit boxes start exactly touching, each 0.1 further
        // right than the one below.
        box->transform().SetPosition({6.0f + 0.1f * static_cast<float>(i), 0.5f + static_cast<float>(i), 0});
        bodies.push_back(box->AddComponent<RigidBody2D>());
        bodies.back()->SetMass(0.5f + 0.25f * static_cast<float>(i));
        box->AddComponent<BoxCollider2D>()->SetSize({1, 1});
    }
    SceneObject* chassis = scene.CreateObject("Chassis");
    chassis->transform().SetPosition({0, 1.2f, 0});
    RigidBody2D* body = chassis->AddComponent<RigidBody2D>();
    chassis->AddComponent<BoxCollider2D>()->SetSize({2, 0.5f});
    bodies.push_back(body);
    SceneObject* wheel = scene.CreateObject("Wheel");
    wheel->transform().SetPosition({-0.7f, 0.6f, 0});
    RigidBody2D* wheelBody = wheel->AddComponent<RigidBody2D>();
    wheel->AddComponent<CircleCollider2D>()->SetRadius(0.4f);
    bodies.push_back(wheelBody);
    auto* joint = chassis->AddComponent<WheelJoint2D>();
    joint->SetConnectedBody(wheelBody);
    // From the chassis at (0, 1.2) this anchor lands on (-0.7, 0.6), the wheel's centre.
    joint->SetAnchor({-0.7f, -0.6f});
    JointMotor2D motor;
    motor.motorSpeed = -600;
    motor.maxMotorTorque = 40;
    joint->SetMotor(motor);
    const float dt = scene.time.fixedDeltaTime;
    for (int i = 0; i < 240; ++i) scene.Frame(dt);

    uint64_t h = 1469598103934665603ull;
    auto mix = [&](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        // Bytes are taken by shifting, lowest first, so the hash does not depend on the machine's
        // byte order.
        for (int b = 0; b < 4; ++b) h = (h ^ ((bits >> (8 * b)) & 0xFF)) * 1099511628211ull;
    };
    mix(dt);
    for (RigidBody2D* rb : bodies) {
        mix(rb->position().x);
        mix(rb->position().y);
        mix(rb->rotation());
        mix(rb->velocity().x);
        mix(rb->velocity().y);
    }
    // Sixteen hex digits and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

}  // namespace

const std::string& PhysicsFingerprint() {
    // The first call pays for the whole simulation; later ones return the stored string.
    static const std::string fingerprint = Compute();
    return fingerprint;
}

}  // namespace engine
