#pragma once
// Keeps track of the bodies resting on a platform, and on those bodies in turn, and pushes them
// along with every platform move. A catcher inside another one hands its moves down through the
// outer one and leaves the bodies both have caught to the outer one. Entries are never removed;
// each physics step recomputes which of them are in contact.
#include <array>
#include <functional>
#include <vector>

#include "engine/physics/collision_2d.h"
#include "engine/physics/contact_filter_2d.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "level/caught_object.h"

namespace game {

class PlatformCatcher : public engine::Component {
public:
    static constexpr size_t kMaxContacts = 20;
    // A caught body hovering less than this above the platform's top still rests on it.
    static constexpr float kHoverTolerance = 0.05f;
    // Dot product of the contact normal with straight down above which a body lies on top.
    static constexpr float kOnTopDot = 0.8f;

    engine::Ref<engine::RigidBody2D> platformRigidbody;
    engine::ContactFilter2D contactFilter;

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnFixedUpdate() override;

    void MoveCaughtObjects(engine::Vec2 move);
    void CheckRigidbodyContacts(engine::RigidBody2D* rb);
    // Recomputes who rests on the platform (the catcher's per-step work).
    void UpdateContacts();

    const std::vector<CaughtObject>& caughtObjects() const { return m_CaughtObjects; }
    PlatformCatcher* parentCatcher() const { return m_ParentCatcher.get(); }
    bool HasCaught(const engine::RigidBody2D* rb) const { return Find(rb) != nullptr; }
    const CaughtObject* Find(const engine::RigidBody2D* rb) const;

private:
    CaughtObject* FindMutable(const engine::RigidBody2D* rb);
    bool Hovers(const CaughtObject& entry) const;

    std::vector<CaughtObject> m_CaughtObjects;
    std::array<engine::ContactPoint2D, kMaxContacts> m_ContactPoints{};
    engine::Ref<engine::Collider2D> m_Collider;
    engine::Ref<PlatformCatcher> m_ParentCatcher;
    std::vector<std::function<void(engine::Vec2)>> m_MoveDelegate;
};

}  // namespace game
