#pragma once
// The orthographic side view one frame is drawn with: where the camera is, how much of the world
// it shows (half the visible height, in world units) and the size of the target in pixels.
// The camera looks along +z; a larger camera-space z is farther away.
#include "engine/common/math.h"

namespace engine {

class GroundCover;

struct RenderView {
    int width = 624;
    int height = 1344;
    Vec3 position{0, 0, -10};
    Quat rotation{};
    float orthographicSize = 5;
    Color background{0.19f, 0.3f, 0.47f, 1};
    // What opaque ground in front of the backdrop hides this frame (set by the render system while
    // it collects a frame; null: nothing known).
    const GroundCover* groundCover = nullptr;

    float pixelsPerUnit() const { return orthographicSize > 0 ? height / (2 * orthographicSize) : 1.0f; }
    // Prepares the world-to-camera transform; call after changing the fields above.
    void Update();
    // Pixel position (origin top-left, y down) and camera-space depth of a world point.
    Vec2 WorldToPixel(Vec3 world, float* depth = nullptr) const {
        Vec3 c = _worldToCamera.MultiplyPoint(world);
        if (depth) *depth = c.z;
        return {width * 0.5f + c.x * _ppu, height * 0.5f - c.y * _ppu};
    }
    Vec3 PixelToWorld(Vec2 pixel, float depth = 0) const;
    // Whether a pixel-space box between `lo` and `hi` touches the target at all.
    bool Overlaps(Vec2 lo, Vec2 hi) const { return hi.x >= 0 && hi.y >= 0 && lo.x <= width && lo.y <= height; }

private:
    Mat4 _worldToCamera;
    Mat4 _cameraToWorld;
    float _ppu = 1;
};

}  // namespace engine
