#pragma once
// A kinematic platform travelling through its nodes at `speed`, waiting at each node, back and
// forth, around a loop or once to the end. Every move is passed on to its catcher, which pushes
// the bodies resting on it. Node positions are fixed in the world when it starts.
#include <span>
#include <vector>

#include "engine/common/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class RigidBody2D;
}

namespace game {

class PlatformCatcher;

enum class MovingPlatformType : int { BACK_FORTH = 0, LOOP = 1, ONCE = 2 };

inline std::span<const engine::EnumName> ReflectEnumNames(MovingPlatformType) {
    static const engine::EnumName names[] = {{"BACK_FORTH", 0}, {"LOOP", 1}, {"ONCE", 2}};
    return names;
}

class MovingPlatform : public engine::Component {
public:
    engine::Ref<PlatformCatcher> platformCatcher;
    float speed = 1;
    MovingPlatformType platformType = MovingPlatformType::BACK_FORTH;
    bool startMovingOnlyWhenVisible = false;
    bool isMovingAtStart = true;
    std::vector<engine::Vec3> localNodes{engine::Vec3{0, 0, 0}};
    // One per node; a node without an entry waits 0.
    std::vector<float> waitTimes{0.0f};

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    void OnFixedUpdate() override;

    void StartMoving() { m_Started = true; }
    void StopMoving() { m_Started = false; }
    // Puts the platform on node 0 at once and starts over.
    void ResetPlatform();
    void Init();

    const std::vector<engine::Vec3>& worldNode() const { return m_WorldNode; }
    // Displacement of the latest move, per physics step.
    engine::Vec2 Velocity() const { return m_Velocity; }
    int current() const { return m_Current; }
    int next() const { return m_Next; }
    int direction() const { return m_Dir; }
    float waitTime() const { return m_WaitTime; }
    bool started() const { return m_Started; }

private:
    float WaitAt(int node) const;
    void ChooseNext();

    std::vector<engine::Vec3> m_WorldNode;
    int m_Current = 0;
    int m_Next = 0;
    int m_Dir = 1;
    float m_WaitTime = -1;
    engine::Ref<engine::RigidBody2D> m_Body;
    engine::Vec2 m_Velocity;
    bool m_Started = false;
};

}  // namespace game
