#pragma once
// Size of the screen (the window's drawable area, or the headless target) in pixels.

namespace engine {

struct Screen {
    static int width();
    static int height();
    static void SetSize(int width, int height);
};

}  // namespace engine
