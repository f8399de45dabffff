#pragma once
// The kit's rating prompt: asks the player to rate the game after a won level, when the
// configuration turns it on, through the rating pop-up (which keeps its own display conditions).
#include "services/base_manager.h"

namespace zorvan::kitbag {

class RateManager : public BaseManager {
public:
    void OnCreate() override;
    void OnStart() override;
    void Reflect(engine::Reflector& r) override;

    bool IsShow() const;
    // `force` bypasses the pop-up's display conditions.
    void Show(bool force);
    // Reached through authored bindings: a completed level may bring the prompt.
    void OnGameFinished(bool levelComplete);
};

}  // namespace zorvan::kitbag
