/*
 * Fits a reference rectangle to the screen and drives the canvas's RectTransform and Transform
 * from the result. Enabling registers the canvas with the scene's UiSystem and disabling removes
 * it. Layout stores the scale and the covered screen area, which the accessors report until the
 * next Layout.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/camera/camera.h"
#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Canvas, "Canvas", priority::kDefault);

void Canvas::Reflect(Reflector& r) {
    Component::Reflect(r);
    r("sortingOrder", sortingOrder);
    r("worldCamera", worldCamera);
    r("planeDistance", planeDistance);
    r("referenceResolution", referenceResolution);
    r("expand", expand);
    r("safeInsetMin", safeInsetMin);
    r("safeInsetMax", safeInsetMax);
}

// Layout and safeArea give up without a RectTransform, so one is added when the object has none.
void Canvas::OnCreate() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    // The test is negated so that NaN is reported too.
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0))
        Log::Error("Canvas: the reference resolution must be above 0 in both directions; the UI is drawn unscaled",
                   gameObject());
    EventSystem::Of(*scene());
    UiSystem::Of(*scene()).AddCanvas(this);
}

void Canvas::OnDisable() {
    if (auto* ui = scene()->GetSystem<UiSystem>()) ui->RemoveCanvas(this);
}

// The smaller ratio wins, so both directions fit: 1248 x 2688 on a 624 x 2688 screen gives
// min(0.5, 1) = 0.5. FitRect then returns 624 x 1344 at y = 672.
float Canvas::FitScale(Vec2 reference, Vec2 screen) {
    if (reference.x <= 0 || reference.y <= 0) return 1;
    return std::min(screen.x / reference.x, screen.y / reference.y);
}

Rect Canvas::FitRect(Vec2 reference, Vec2 screen) {
    const float s = FitScale(reference, screen);
    const Vec2 size = reference * s;
    return {(screen.x - size.x) * 0.5f, (screen.y - size.y) * 0.5f, size.x, size.y};
}

bool Canvas::isRootCanvas() const {
    for (SceneObject* o = gameObject()->parent(); o; o = o->parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

Rect Canvas::safeArea() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return {};
    const Rect& r = rt->rect();
    return {r.x + safeInsetMin.x, r.y + safeInsetMin.y, r.width - safeInsetMin.x - safeInsetMax.x,
            r.height - safeInsetMin.y - safeInsetMax.y};
}

void Canvas::Layout(Vec2 screenSize) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    _scale = FitScale(referenceResolution, screenSize);
    _screenRect = FitRect(referenceResolution, screenSize);
    Vec2 size = referenceResolution;
    // On a 1536 x 2048 screen the default reference has scale 2048 / 2688, so the root grows to
    // 2016 x 2688. The scale test avoids dividing by zero on an empty screen.
    if (expand && _scale > 0) {
        _screenRect = {0, 0, screenSize.x, screenSize.y};
        size = screenSize / _scale;
    }
    rt->SetDrivenByCanvas(true);
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = size;
    rt->anchoredPosition = {};
    Transform& t = transform();
    const Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3::One();
    // Dividing by the parent's scale cancels it out: a scale of 0.5 below a parent scaled by 2
    // needs a local 0.25.
    const Vec3 wanted{_scale / parentScale.x, _scale / parentScale.y, 1 / parentScale.z};
    if (t.localScale() != wanted) t.SetLocalScale(wanted);
    const Vec3 centre{_screenRect.center(), 0};
    if (t.position() != centre) t.SetPosition(centre);
    // Comes last because the rectangles below depend on the size and anchors set above.
    rt->Layout(nullptr);
}

}  // namespace engine
