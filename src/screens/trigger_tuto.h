#pragma once
// An invisible area of the first level: a vehicle driving into it shows a hint for five seconds,
// once for as long as the area lives.
#include "base/zv_behaviour.h"
#include "engine/scene/ref.h"

namespace game {

class TutoCanvas;

class TriggerTuto : public ZVBehaviour {
public:
    engine::Ref<TutoCanvas> _tutoCanvas;
    int _tutoActive = 0;

    void Reflect(engine::Reflector& r) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

}  // namespace game
