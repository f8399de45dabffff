/*
 * Looks up the player's shared input once, at creation; without a player it stays null.
 */
#include "vehicles/ui_player_input.h"

#include "vehicles/player.h"
#include "vehicles/player_input.h"

namespace game {

void UIPlayerInput::OnCreate() {
    ZVBehaviour::OnCreate();
    Player* p = player();
    _playerInput = p ? p->playerInput.get() : nullptr;
}

}  // namespace game
