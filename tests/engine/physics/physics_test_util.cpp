/*
 * Builds the bodies, ground and car that the physics tests share, and records contact hooks as
 * text. The builders place an object first and add its components afterwards, then return the body
 * or collider for the test to adjust. Objects are created through the scene or as children of one
 * of its objects, and the returned pointers are plain references into it.
 */
#include "physics_test_util.h"

#include <algorithm>

namespace physics_test {

using namespace engine;

namespace {
// Yields "?" for a missing collider or object, so that recording a hook never dereferences null.
std::string NameOf(Collider2D* c) { return c && c->gameObject() ? c->gameObject()->name : "?"; }
}  // namespace

// Compares whole entries: "stay:Zone" does not count "cstay:Zone".
int HookRecorder::Count(const std::string& entry) const {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}
void HookRecorder::OnTriggerEnter2D(Collider2D* other) {
    log.push_back("enter:" + NameOf(other));
    if (onTriggerEnter) onTriggerEnter(other);
}
void HookRecorder::OnTriggerStay2D(Collider2D* other) { log.push_back("stay:" + NameOf(other)); }
void HookRecorder::OnTriggerExit2D(Collider2D* other) { log.push_back("exit:" + NameOf(other)); }
// The entry and lastCollision are stored before the callback runs, so the callback can already
// read both.
void HookRecorder::OnCollisionEnter2D(const Collision2D& c) {
    log.push_back("center:" + NameOf(c.collider));
    lastCollision = c;
    if (onCollisionEnter) onCollisionEnter(c);
}
void HookRecorder::OnCollisionStay2D(const Collision2D& c) {
    log.push_back("cstay:" + NameOf(c.collider));
    lastCollision = c;
}
void HookRecorder::OnCollisionExit2D(const Collision2D& c) {
    log.push_back("cexit:" + NameOf(c.collider));
    lastCollision = c;
}

RigidBody2D* AddBody(SceneObject* o, BodyType2D type, float mass) {
    auto* rb = o->AddComponent<RigidBody2D>();
    rb->SetBodyType(type);
    rb->SetMass(mass);
    return rb;
}

RigidBody2D* MakeBox(Scene& s, const std::string& name, Vec2 pos, Vec2 size, BodyType2D type, float mass) {
    SceneObject* o = s.CreateObject(name);
    o->transform().SetPosition({pos.x, pos.y, 0});
    RigidBody2D* rb = AddBody(o, type, mass);
    o->AddComponent<BoxCollider2D>()->SetSize(size);
    return rb;
}

RigidBody2D* MakeBall(Scene& s, const std::string& name, Vec2 pos, float radius, float mass) {
    SceneObject* o = s.CreateObject(name);
    o->transform().SetPosition({pos.x, pos.y, 0});
    RigidBody2D* rb = AddBody(o, BodyType2D::Dynamic, mass);
    o->AddComponent<CircleCollider2D>()->SetRadius(radius);
    return rb;
}

BoxCollider2D* MakeGround(Scene& s, float top, float width) {
    SceneObject* o = s.CreateObject("Ground");
    // The box is 1 high, so its centre lies half a metre under the surface: top 0 gives a box from
    // -1 to 0.
    o->transform().SetPosition({0, top - 0.5f, 0});
    auto* box = o->AddComponent<BoxCollider2D>();
    box->SetSize({width, 1});
    return box;
}

// y is the height of the wheels' lowest point: the chassis centre is at y + 0.9, the wheel centres
// 0.5 below it, and the radius takes off the last 0.4. A larger y than the ground's makes the car
// drop.
Car MakeCar(Scene& s, const std::string& name, float x, float y) {
    SceneObject* root = s.CreateObject(name);
    root->transform().SetPosition({x, y + 0.9f, 0});
    Car car{};
    car.chassis = AddBody(root, BodyType2D::Dynamic, 4);
    root->AddComponent<BoxCollider2D>()->SetSize({2.0f, 0.4f});
    // The joint is added to the chassis, not the wheel, and its anchor equals the wheel's local
    // position, so the suspension starts with the wheel in place.
    auto wheel = [&](const char* n, float dx) {
        SceneObject* w = root->CreateChild(n);
        w->transform().SetLocalPosition({dx, -0.5f, 0});
        RigidBody2D* rb = AddBody(w, BodyType2D::Dynamic, 0.5f);
        w->AddComponent<CircleCollider2D>()->SetRadius(0.4f);
        auto* joint = root->AddComponent<WheelJoint2D>();
        joint->SetAnchor({dx, -0.5f});
        joint->SetSuspension({0.7f, 5.0f, 90.0f});
        joint->SetConnectedBody(rb);
        return std::pair{rb, joint};
    };
    std::tie(car.front, car.frontJoint) = wheel("Front", 0.7f);
    std::tie(car.back, car.backJoint) = wheel("Back", -0.7f);
    return car;
}

// Both wheels get the same motor; a negative speed drives toward +x.
void Drive(const Car& car, float speed, float maxTorque) {
    car.frontJoint->SetMotor({speed, maxTorque});
    car.backJoint->SetMotor({speed, maxTorque});
}

}  // namespace physics_test
