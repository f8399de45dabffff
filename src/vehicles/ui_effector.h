#pragma once
// Shows or hides a piece of UI when its event asset is raised with a boolean.
#include <memory>

#include "base/zv_behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace game {

class EventSO;

class UIEffector : public ZVBehaviour {
public:
    std::shared_ptr<EventSO> effectorEvent;
    engine::Ref<engine::SceneObject> ui;

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    void OnDestroy() override;

private:
    int _listener = 0;
};

}  // namespace game
