#include "level/moving_platform.h"

#include "engine/physics/rigid_body_2d.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "level/platform_catcher.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MovingPlatform, "MovingPlatform", engine::priority::kDefault);

void MovingPlatform::Reflect(engine::Reflector& r) {
    Component::Reflect(r);
    r("platformCatcher", platformCatcher);
    r("speed", speed);
    r("platformType", platformType);
    r("startMovingOnlyWhenVisible", startMovingOnlyWhenVisible);
    r("isMovingAtStart", isMovingAtStart);
    r("localNodes", localNodes);
    r("waitTimes", waitTimes);
    r.Op("StartMoving", [this] { StartMoving(); });
    r.Op("StopMoving", [this] { StopMoving(); });
    r.Op("ResetPlatform", [this] { ResetPlatform(); });
}

void MovingPlatform::OnStart() {
    m_Body = GetComponent<engine::RigidBody2D>();
    if (m_Body) m_Body->SetBodyType(engine::BodyType2D::Kinematic);
    if (!platformCatcher) platformCatcher = GetComponent<PlatformCatcher>();
    m_WorldNode.clear();
    for (const engine::Vec3& node : localNodes) m_WorldNode.push_back(transform().TransformPoint(node));
    Init();
}

void MovingPlatform::Init() {
    m_Current = 0;
    m_Dir = 1;
    m_Next = localNodes.size() >= 2 ? 1 : 0;
    m_WaitTime = WaitAt(0);
    m_Started = isMovingAtStart && !startMovingOnlyWhenVisible;
}

void MovingPlatform::ResetPlatform() {
    if (!m_WorldNode.empty()) transform().SetPosition(m_WorldNode[0]);
    Init();
}

float MovingPlatform::WaitAt(int node) const {
    return node >= 0 && static_cast<size_t>(node) < waitTimes.size() ? waitTimes[static_cast<size_t>(node)] : 0.0f;
}

void MovingPlatform::ChooseNext() {
    const int count = static_cast<int>(m_WorldNode.size());
    if (m_Dir > 0) {
        m_Next = m_Current + 1;
        if (m_Next >= count) {
            switch (platformType) {
                case MovingPlatformType::BACK_FORTH:
                    m_Next = count - 2;
                    m_Dir = -1;
                    break;
                case MovingPlatformType::LOOP: m_Next = 0; break;
                case MovingPlatformType::ONCE:
                    m_Next = m_Current;
                    m_Started = false;
                    break;
            }
        }
    } else {
        m_Next = m_Current - 1;
        if (m_Next < 0) {
            m_Next = 1;
            m_Dir = 1;
        }
    }
}

void MovingPlatform::OnFixedUpdate() {
    if (!m_Started || m_Current == m_Next || m_WorldNode.empty()) return;
    const float dt = scene()->time.fixedDeltaTime;
    if (m_WaitTime > 0) {
        m_WaitTime -= dt;
        return;
    }
    // Every read below sees the placement at the start of this step: the body move of a later
    // pass replaces the earlier one, while the catcher hears about each of them.
    const engine::Vec3 start = transform().position();
    const engine::Vec2 bodyStart = m_Body ? m_Body->position() : engine::Vec2{start.x, start.y};
    const int nodeCount = static_cast<int>(m_WorldNode.size());
    float toGo = speed * dt;
    int stalled = 0;
    while (toGo > 0) {
        const engine::Vec3& target = m_WorldNode[static_cast<size_t>(m_Next)];
        engine::Vec2 d{target.x - start.x, target.y - start.y};
        float dist = d.Length();
        float move;
        if (dist * dist < toGo * toGo) {
            m_Current = m_Next;
            m_WaitTime = WaitAt(m_Current);
            move = dist;
            ChooseNext();
        } else {
            move = toGo;
        }
        engine::Vec2 direction = dist > 0.00001f ? d / dist : engine::Vec2{};
        m_Velocity = direction * move;
        // A platform run once that has just stopped lands on its last node itself, not a rounding
        // away from it, and travels no further this step.
        const bool stopped = !m_Started || m_Current == m_Next;
        if (stopped) m_Velocity = engine::Vec2{target.x, target.y} - bodyStart;
        if (m_Body) m_Body->MovePosition(bodyStart + m_Velocity);
        if (PlatformCatcher* catcher = platformCatcher.get()) catcher->MoveCaughtObjects(m_Velocity);
        if (stopped) break;
        const float before = toGo;
        toGo -= move;
        if (m_WaitTime > 0.001f) break;
        // Distances are measured from where the step started, so nodes lying on that spot give
        // nothing to travel: once every node has been reached without progress, stop for this step.
        if (toGo < before) stalled = 0;
        else if (++stalled >= nodeCount) break;
    }
}

}  // namespace game
