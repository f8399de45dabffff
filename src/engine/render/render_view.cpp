#include "engine/render/render_view.h"

namespace engine {

void RenderView::Update() {
    _cameraToWorld = Mat4::TRS(position, rotation, Vec3::One());
    // A rigid transform: the inverse is the transposed rotation and the rotated, negated offset.
    Quat inv = rotation.Inverse();
    Vec3 t = inv * (-position);
    _worldToCamera = Mat4::TRS(t, inv, Vec3::One());
    _ppu = pixelsPerUnit();
}

Vec3 RenderView::PixelToWorld(Vec2 pixel, float depth) const {
    Vec3 c{(pixel.x - width * 0.5f) / _ppu, (height * 0.5f - pixel.y) / _ppu, depth};
    return _cameraToWorld.MultiplyPoint(c);
}

}  // namespace engine
