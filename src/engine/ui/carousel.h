#pragma once
// A horizontal strip of panels that snaps one panel to its centre. The panels are the children
// of `content`, placed `spacing` reference pixels apart (the carousel sets their horizontal
// anchors to the middle and their x); dragging scrolls the content, and on release it glides to
// the nearest panel, or to the next one when the drag went far enough (a swipe). Tapping a panel
// centres it. Each time it comes to rest on a panel, onPanelCentered reports that panel's
// position and the position of the panel it rested on before. Panels the carousel holds are
// addressed by position, front first.
#include <vector>

#include "engine/common/event.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {

class RectTransform;

class Carousel : public Component,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public PointerClickHandler,
                 public DragHandler {
public:
    Ref<RectTransform> content;  // defaults to the first child with a rectangle
    float spacing = 500;  // between panel centres, reference pixels
    float snapSpeed = 12;  // rate (1/s) of the glide to the centred panel
    float swipeFraction = 0.15f;  // of spacing: a drag this long moves on even if short of half way
    BoundEvent<int, int> onPanelCentered;  // (panel now centred, panel centred before)

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    // Hidden mid-drag or mid-glide: back on the panel last reported, without a report.
    void OnDisable() override;
    void OnUpdate() override;

    const std::vector<Ref<SceneObject>>& panels() const { return _panels; }
    int panelCount() const { return static_cast<int>(_panels.size()); }
    SceneObject* PanelAt(int position) const;
    // Appends a panel (an object under `content`) at the back.
    void AddPanel(SceneObject* panel);
    // Takes the front panel out at once and destroys it at the end of the frame.
    void RemoveFrontPanel();
    // True when it holds exactly `count` panels, none of them destroyed or on its way out.
    bool HoldsPanels(int count);
    // Back on the front panel at once, where emptying and refilling it would leave it.
    void ScrollToFront();

    int centeredIndex() const { return _centered; }
    int previousIndex() const { return _previous; }
    // The panel nearest the centre now, while moving too; -1 without panels.
    int nearestIndex() const;
    // Glides (or jumps) to panel `index`, clamped to the panels there are; reports on arrival.
    void CenterOn(int index, bool animate = true);
    bool moving() const { return _snapping || _dragging; }
    // Content offset in reference pixels: panel i is centred at i * spacing.
    float scroll() const { return _scroll; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

private:
    void Prune();
    void Apply();
    void Settle();
    int Clamp(int index) const;

    std::vector<Ref<SceneObject>> _panels;
    float _scroll = 0;
    float _target = 0;
    float _dragStart = 0;
    int _targetIndex = 0;
    int _centered = 0;
    int _previous = 0;
    int64_t _dragPointer = 0;
    bool _snapping = false;
    bool _dragging = false;
};

}  // namespace engine
