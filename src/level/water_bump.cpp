/*
 * Keeps a list of the tagged bodies inside the jet and re-evaluates the whole jet whenever that
 * list or the active state is reported. Each path ends in `CheckIfObstrued`, which either stops
 * the water or runs it and pushes everything listed, so calling it has a physical effect beyond
 * the check.
 */
#include "level/water_bump.h"

#include <algorithm>

#include "engine/physics/collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/reflection/type_registry.h"
#include "engine/render/particle_system.h"
#include "engine/scene/scene.h"

namespace game {

ENGINE_REGISTER_COMPONENT(WaterBump, "WaterBump", engine::priority::kDefault);

namespace {
bool Tagged(const engine::Collider2D* c) {
    return c && (c->gameObject()->CompareTag("Car") || c->gameObject()->CompareTag("PropsRb"));
}
}  // namespace

void WaterBump::Reflect(engine::Reflector& r) {
    AActivable::Reflect(r);
    r("_blockingMass", _blockingMass);
    r("_bumpForce", _bumpForce);
    r("waterFlow", waterFlow);
}

void WaterBump::OnStart() {
    // A jet that starts active leaves its particles as they are until the first check.
    if (!active()) SetFlow(false);
}

void WaterBump::OnTriggerStay2D(engine::Collider2D* other) {
    if (Tagged(other)) AddCar(other->attachedRigidbody());
}

void WaterBump::OnTriggerExit2D(engine::Collider2D* other) {
    if (Tagged(other)) RemoveCar(other->attachedRigidbody());
}

void WaterBump::Activation(bool activation) {
    set_active(activation);
    CheckIfObstrued();
}

void WaterBump::AddCar(engine::RigidBody2D* rb) {
    // Stay reports repeat for the same body, so it is listed once; a duplicate would be pushed
    // twice in one check.
    if (rb && std::none_of(_rbList.begin(), _rbList.end(), [rb](const auto& r) { return r.get() == rb; }))
        _rbList.emplace_back(rb);
    CheckIfObstrued();
}

void WaterBump::RemoveCar(engine::RigidBody2D* rb) {
    // Bodies destroyed while listed go too: their exit may come with no body left to name.
    std::erase_if(_rbList, [rb](const auto& r) { return !r || r.get() == rb; });
    CheckIfObstrued();
}

bool WaterBump::CheckBigMass() const {
    // The comparison is strict: with the default limit of 9, a mass of exactly 9 does not block.
    return std::any_of(_rbList.begin(), _rbList.end(),
                       [this](const auto& r) { return r && r->mass() > _blockingMass; });
}

void WaterBump::CheckIfObstrued() {
    bool blocked = CheckBigMass();
    if (!active() || blocked) {
        SetFlow(false);
        return;
    }
    SetFlow(true);
    BumpAll();
}

void WaterBump::BumpAll() {
    engine::Vec3 up3 = transform().up();
    engine::Vec2 up{up3.x, up3.y};
    float step = scene()->time.fixedDeltaTime;
    // Dividing by the step turns a speed gain into a force: for force 40, mass 2 and a step of
    // 0.02 this is 4000, which over one step adds 40 to the speed.
    for (const auto& ref : _rbList)
        if (engine::RigidBody2D* rb = ref.get()) rb->AddForce(up * (_bumpForce * rb->mass() / step));
}

void WaterBump::SetFlow(bool on) {
    engine::ParticleSystem* water = waterFlow.get();
    if (!water) return;
    // Checks come often, so the effect is touched only on a change and is not restarted while it
    // runs.
    if (on && !water->isEmitting()) water->Play();
    else if (!on && water->isEmitting()) water->Stop();
}

}  // namespace game
