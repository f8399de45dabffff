/*
 * Holds what drawable UI elements share: the authored fields, a rectangle to be laid out in, and
 * the flip from UI space to renderer pixels.
 */
#include "engine/ui/graphic.h"

#include "engine/platform/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::Reflect(Reflector& r) {
    Component::Reflect(r);
    r("color", color);
    r("raycastTarget", raycastTarget);
    r("coversScreen", coversScreen);
}

void Graphic::OnCreate() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

// On a screen 1080 pixels high, y = 1000 becomes 80.
Vec2 Graphic::ToPixel(Vec2 ui) { return {ui.x, static_cast<float>(Screen::height()) - ui.y}; }

}  // namespace engine
