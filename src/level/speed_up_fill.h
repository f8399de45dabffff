#pragma once
// The running arrows of a speed pad: one lit arrow steps from the first to the last and starts
// again, `speedFlash` seconds each. The arrows are the sprites on this object and below it
// (world-space art), collected again at each activation.
#include <vector>

#include "base/zv_behaviour.h"
#include "engine/scene/ref.h"
#include "engine/time/routine.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class SpeedUpFill : public ZVBehaviour {
public:
    float speedFlash = 0.1f;
    engine::Color _baseColor{1, 1, 1, 0.35f};
    engine::Color _flashColor{1, 0.85f, 0.1f, 1};
    std::vector<engine::Ref<engine::SpriteRenderer>> arrowList;
    engine::RoutineHandle flash;

    void Reflect(engine::Reflector& r) override;
    void Activation();
    void Stop();
    // Index of the lit arrow, or -1 when the display is at rest.
    int litArrow() const { return _lit; }

private:
    void SetArrowColor(size_t index, engine::Color color);
    int _lit = -1;
};

}  // namespace game
