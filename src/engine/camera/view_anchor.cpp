/*
 * Multiplies an object's authored local x, y position and scale by its parent camera's
 * orthographicSize over referenceSize, after every LateUpdate or on a direct Apply call.
 */
#include "engine/camera/view_anchor.h"

#include "engine/camera/camera.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ViewAnchor, "ViewAnchor", engine::priority::kDefault);

void ViewAnchor::Reflect(Reflector& r) {
    Component::Reflect(r);
    r("referenceSize", referenceSize);
}

void ViewAnchor::OnLateUpdate() { Apply(); }

void ViewAnchor::Apply() {
    SceneObject* parent = gameObject() ? gameObject()->parent() : nullptr;
    const Camera* view = parent ? parent->GetComponent<Camera>() : nullptr;
    if (!view || referenceSize <= 0) return;
    // Captured once, on the first call that finds a camera, so every later factor multiplies the
    // authored values and not already scaled ones.
    if (!_captured) {
        _captured = true;
        _position = transform().localPosition();
        _scale = transform().localScale();
    }
    // At a size of 13.5 with referenceSize 9, k is 1.5 and a local x of 2 becomes 3.
    const float k = view->orthographicSize / referenceSize;
    if (k == _applied) return;  // nothing moved: no transform change, nothing to redo downstream
    _applied = k;
    transform().SetLocalPosition({_position.x * k, _position.y * k, _position.z});
    transform().SetLocalScale({_scale.x * k, _scale.y * k, _scale.z});
}

}  // namespace engine
