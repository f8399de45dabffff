#pragma once
// Clocks of one scene. Game time runs at `timeScale` (0 stops it, with physics and game-time
// routines); unscaled time always follows the frames.
#include <cstdint>

namespace engine {

struct Time {
    double time = 0;  // game time, seconds
    double unscaledTime = 0;  // real time, seconds
    double fixedTime = 0;  // game time of the last physics step
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    int maxStepsPerFrame = 8;  // a slow frame never owes more physics steps than this
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace engine
