/*
 * Keeps a row of panels and one scroll offset in step: a change of _scroll is followed by Apply,
 * which shifts the content by -_scroll and lays panel i at i * spacing. A drag writes _scroll
 * directly, while CenterOn sets _target and leaves OnUpdate to ease towards it. Both ways end in
 * Settle, which records the centred panel and fires onPanelCentered. Positions are indexes into
 * _panels, so they shift down when a panel before them is pruned or removed.
 */
#include "engine/ui/carousel.h"

#include <algorithm>
#include <cmath>

#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Carousel, "Carousel", priority::kDefault);

void Carousel::Reflect(Reflector& r) {
    Component::Reflect(r);
    r("content", content);
    r("spacing", spacing);
    r("snapSpeed", snapSpeed);
    r("swipeFraction", swipeFraction);
    r("onPanelCentered", onPanelCentered);
    r.Op("CenterOn", [this](int i) { CenterOn(i); });
    r.Op("RemoveFrontPanel", [this] { RemoveFrontPanel(); });
}

void Carousel::OnEnable() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
    if (!(spacing > 0))
        Log::Error("Carousel: spacing must be above 0 (it is " + ToLogText(spacing) + ")", gameObject());
    if (!content)
        for (auto& child : gameObject()->children())
            if (auto* rt = child->GetComponent<RectTransform>()) {
                content = rt;
                break;
            }
    // Authored panels: the content's children shown at start.
    if (_panels.empty() && content)
        for (auto& child : content->gameObject()->children())
            if (child->activeSelf()) _panels.emplace_back(child.get());
    Apply();
}

void Carousel::OnDisable() {
    _dragging = false;
    _snapping = false;
    Prune();
    _scroll = _target = static_cast<float>(Clamp(_centered)) * spacing;
    Apply();
}

void Carousel::Prune() {
    // Destruction waits for the end of the frame, so a panel on its way out can still have a live
    // Ref; the request flag drops it from the count at once.
    std::erase_if(_panels, [](const Ref<SceneObject>& p) { return !p || p->destroyRequested(); });
}

SceneObject* Carousel::PanelAt(int position) const {
    if (position < 0 || position >= panelCount()) return nullptr;
    return _panels[static_cast<size_t>(position)].get();
}

void Carousel::AddPanel(SceneObject* panel) {
    if (!panel) return;
    Prune();
    _panels.emplace_back(panel);
    Apply();
}

void Carousel::RemoveFrontPanel() {
    Prune();
    if (_panels.empty()) return;
    SceneObject* front = _panels.front().get();
    _panels.erase(_panels.begin());
    // Prune has removed null Refs, so front is valid here. It is hidden now because the object
    // itself lives on until the end of the frame.
    front->SetActive(false);
    if (Scene* s = front->scene()) s->Destroy(front);
    // The strip is one panel shorter, so both offsets are brought back in range: with three panels
    // at spacing 500 and _scroll at 1000, two remain and _scroll becomes 500.
    _scroll = std::clamp(_scroll, 0.0f, std::max(0, panelCount() - 1) * spacing);
    _target = std::clamp(_target, 0.0f, std::max(0, panelCount() - 1) * spacing);
    Apply();
}

bool Carousel::HoldsPanels(int count) {
    Prune();
    return panelCount() == count;
}

void Carousel::ScrollToFront() {
    _scroll = 0;
    _target = 0;
    Apply();
}

int Carousel::Clamp(int index) const { return std::clamp(index, 0, std::max(0, panelCount() - 1)); }

int Carousel::nearestIndex() const {
    if (_panels.empty() || spacing <= 0) return -1;
    // Rounds to the closest panel: at spacing 500, a scroll of 740 gives 1 and 760 gives 2. Clamp
    // covers the overscroll, where -250 rounds to -1 and becomes 0.
    return Clamp(static_cast<int>(std::lround(_scroll / spacing)));
}

void Carousel::CenterOn(int index, bool animate) {
    Prune();
    if (_panels.empty()) return;
    _targetIndex = Clamp(index);
    _target = static_cast<float>(_targetIndex) * spacing;
    _snapping = true;
    // Within half a unit there is nothing to glide, so the report fires inside this call, also
    // when the panel was centred already; the event then carries the same position twice.
    if (!animate || std::fabs(_target - _scroll) < 0.5f) Settle();
    Apply();
}

void Carousel::Settle() {
    _scroll = _target;
    _snapping = false;
    // All state is final before the event fires, so a listener reads the new positions and may
    // call CenterOn again from inside it.
    _previous = _centered;
    _centered = _targetIndex;
    Apply();
    onPanelCentered.Invoke(_centered, _previous);
}

void Carousel::OnUpdate() {
    if (!_snapping || _dragging) return;
    const float dt = scene()->time.unscaledDeltaTime;
    // Covers a fixed share of the remaining way per unit of time, so the glide looks alike at any
    // frame rate. At snapSpeed 12 and a 1/60 s frame the share is 1 - exp(-0.2), about 0.18: 91 of
    // 500 units.
    _scroll += (_target - _scroll) * (1 - std::exp(-snapSpeed * dt));
    // The easing nears the target without reaching it; this cut-off ends the glide.
    if (std::fabs(_target - _scroll) < 0.5f) Settle();
    else Apply();
}

void Carousel::Apply() {
    if (RectTransform* c = content.get()) c->anchoredPosition.x = -_scroll;
    for (size_t i = 0; i < _panels.size(); ++i) {
        SceneObject* p = _panels[i].get();
        auto* rt = p ? p->GetComponent<RectTransform>() : nullptr;
        // A panel that is gone or has no rectangle is skipped but keeps its slot, so the others
        // don't move until the list is pruned.
        if (!rt) continue;
        rt->anchorMin.x = rt->anchorMax.x = 0.5f;
        rt->anchoredPosition.x = static_cast<float>(i) * spacing;
    }
}

void Carousel::OnPointerDown(PointerEventData& /*e*/) {
    // A finger on the strip holds it where it is.
    if (!_dragging) _snapping = false;
}

void Carousel::OnPointerUp(PointerEventData& /*e*/) {
    // A finger that held the strip mid-glide and let go without dragging: glide on.
    const int nearest = nearestIndex();
    // In a drag _dragging is still set here, as the end of the drag is sent after pointer-up, so
    // OnEndDrag decides instead. On a tap the click also comes later, and its CenterOn replaces
    // this target.
    if (!_dragging && !_snapping && nearest >= 0 && std::fabs(_scroll - static_cast<float>(nearest) * spacing) >= 0.5f)
        CenterOn(nearest);
}

void Carousel::OnPointerClick(PointerEventData& e) {
    for (int i = 0; i < panelCount(); ++i) {
        auto* rt = PanelAt(i) ? PanelAt(i)->GetComponent<RectTransform>() : nullptr;
        if (rt && PanelAt(i)->activeInHierarchy() && rt->ContainsScreenPoint(e.position)) {
            CenterOn(i);
            return;
        }
    }
}

void Carousel::OnBeginDrag(PointerEventData& e) {
    if (_dragging) return;  // one finger scrolls at a time
    _dragging = true;
    _snapping = false;
    _dragPointer = e.pointerId;
    _dragStart = _scroll;
}

void Carousel::OnDrag(PointerEventData& e) {
    if (!_dragging || e.pointerId != _dragPointer) return;
    auto* rt = GetComponent<RectTransform>();
    // Screen movement to the carousel's own units, whatever the canvas scale.
    const float dx = rt ? rt->ScreenToLocal(e.position).x - rt->ScreenToLocal(e.position - e.delta).x : e.delta.x;
    const float last = std::max(0, panelCount() - 1) * spacing;
    // Moving the finger left gives a negative dx and raises _scroll. The strip may be pulled half
    // a spacing past either end: -250 to 1250 for three panels at 500.
    _scroll = std::clamp(_scroll - dx, -spacing * 0.5f, last + spacing * 0.5f);
    Apply();
}

void Carousel::OnEndDrag(PointerEventData& e) {
    if (!_dragging || e.pointerId != _dragPointer) return;
    _dragging = false;
    if (_panels.empty() || spacing <= 0) return;
    const int start = Clamp(static_cast<int>(std::lround(_dragStart / spacing)));
    int index = nearestIndex();
    const float moved = _scroll - _dragStart;
    // A swipe counts only if the nearest panel is still the starting one, so a long drag isn't
    // advanced twice. At spacing 500 and fraction 0.15, going from 500 to 580 still rounds to
    // panel 1, but 80 exceeds 75 and the target becomes 2. CenterOn clamps a step past the ends.
    if (index == start && std::fabs(moved) > swipeFraction * spacing) index += moved > 0 ? 1 : -1;
    CenterOn(index);
}

}  // namespace engine
