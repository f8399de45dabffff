/*
 * Keeps a list of enabled cameras, from which main() picks the view, and converts between world
 * and screen points. Both conversions go through pixelsPerUnit(), so they stay inverse to each
 * other while that scale is positive. OnEnable and OnDisable maintain the list; a camera enabled
 * again goes to its end.
 */
#include "engine/camera/camera.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/common/log.h"
#include "engine/platform/screen.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {
// Enabled cameras in the order they were enabled.
std::vector<Ref<Camera>>& Enabled() {
    static std::vector<Ref<Camera>> list;
    return list;
}
}  // namespace

ENGINE_REGISTER_COMPONENT(Camera, "Camera", engine::priority::kDefault);

void Camera::Reflect(Reflector& r) {
    Component::Reflect(r);
    r("orthographicSize", orthographicSize);
    r("backgroundColor", backgroundColor);
    r("depth", depth);
    r("nearClip", nearClip);
    r("farClip", farClip);
}

void Camera::OnEnable() {
    if (orthographicSize <= 0) {
        Log::Error("Camera: orthographicSize must be positive, was " + std::to_string(orthographicSize) + "; using 5",
                   gameObject());
        // The size is corrected before the camera joins the list, since a size of zero or less
        // would make pixelsPerUnit() return 0.
        orthographicSize = 5;
    }
    Enabled().emplace_back(this);
}

void Camera::OnDisable() {
    // Entries whose camera no longer exists are swept out along with this one.
    std::erase_if(Enabled(), [this](const Ref<Camera>& c) { return !c || c.get() == this; });
}

Camera* Camera::main() {
    // Only the current scene's cameras count, so a second scene (a test, a loading scene) does
    // not steal the view.
    const Scene* current = Scene::Current();
    Camera* first = nullptr;
    for (const Ref<Camera>& ref : Enabled()) {
        Camera* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        // With no current scene, cameras of every scene are candidates.
        if (current && c->scene() != current) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::aspect() const {
    int h = Screen::height();
    return h > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(h) : 1.0f;
}

float Camera::pixelsPerUnit() const {
    // The view is twice orthographicSize high: 1000 pixels at size 5 give 100 pixels per unit.
    return orthographicSize > 0 ? static_cast<float>(Screen::height()) / (2 * orthographicSize) : 0.0f;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Transform& t = transform();
    // The object's scale plays no part: the view is set by orthographicSize alone.
    Vec3 local = t.rotation().Inverse() * (world - t.position());
    float ppu = pixelsPerUnit();
    return {static_cast<float>(Screen::width()) / 2 + local.x * ppu,
            static_cast<float>(Screen::height()) / 2 - local.y * ppu, local.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Transform& t = transform();
    float ppu = pixelsPerUnit();
    // Without a usable scale the division below has no meaning, so the camera's own position is
    // returned.
    if (ppu <= 0) return t.position();
    // World y points up and screen y down, hence the swapped subtraction: at height 1000 and 100
    // pixels per unit, y = 300 becomes 2 units above the centre.
    Vec3 local{(screen.x - static_cast<float>(Screen::width()) / 2) / ppu,
               (static_cast<float>(Screen::height()) / 2 - screen.y) / ppu, screen.z};
    return t.position() + t.rotation() * local;
}

}  // namespace engine
