#pragma once
// Starts the social-network SDK when the configuration names the game's application for it, and
// stops game time while the SDK covers the game.
#include "services/base_manager.h"

namespace zorvan::kitbag {

class SocialSdkStarter : public BaseManager {
public:
    void OnCreate() override;

private:
    void OnGameShown(bool shown);
    float _savedTimeScale = 1;
    bool _covered = false;
};

}  // namespace zorvan::kitbag
