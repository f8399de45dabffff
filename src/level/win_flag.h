#pragma once
// The finish line's link to the game: level data binds a trigger's event to `Win`. The game
// itself decides whether a win counts (only while playing).
#include "base/zv_behaviour.h"

namespace game {

class WinFlag : public ZVBehaviour {
public:
    void Reflect(engine::Reflector& r) override;
    void Win();
};

}  // namespace game
