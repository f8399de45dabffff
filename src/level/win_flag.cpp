/*
 * Publishes `Win` as a named operation and forwards it to the game, doing nothing when `game()`
 * returns null.
 */
#include "level/win_flag.h"

#include "engine/reflection/type_registry.h"
#include "flow/game.h"

namespace game {

ENGINE_REGISTER_COMPONENT(WinFlag, "WinFlag", engine::priority::kDefault);

void WinFlag::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r.Op("Win", [this] { Win(); });
}

void WinFlag::Win() {
    if (Game* g = game()) g->Win();
}

}  // namespace game
