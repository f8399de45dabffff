#pragma once
// Shows its object only from a given level number on; it keeps listening while hidden, so the
// object comes back by itself once the level is reached.
#include "base/zv_behaviour.h"
#include "engine/common/event.h"
#include "engine/scene/ref.h"
#include "flow/game.h"

namespace game {

class EnableAfterLevel : public ZVBehaviour {
public:
    int requiredLevel = 0;

    void EvaluateLevel();

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    void OnDestroy() override;

private:
    engine::Ref<Game> _game;
    engine::ListenerId _listener{};
};

}  // namespace game
