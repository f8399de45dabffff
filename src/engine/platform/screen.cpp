#include "engine/platform/screen.h"

namespace engine {
namespace {
// Headless runs default to half the 1248 x 2688 portrait reference.
int gWidth = 624;
int gHeight = 1344;
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }
void Screen::SetSize(int width, int height) {
    gWidth = width;
    gHeight = height;
}

}  // namespace engine
