/*
 * Turns pointer samples into handler calls: BeginFrame passes the frame's events to Dispatch,
 * which runs Down, Move or Up on the state kept per pointer id. Down chooses the press and drag
 * objects, and later samples go to those even when the pointer is over something else. Handlers
 * may call Dispatch again or destroy objects, so the calls use copies of the state and Refs, and
 * the live state is looked up by id again before it is written.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/platform/screen.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

template <class I> bool HasHandler(SceneObject* o) {
    // Disabled components don't count, so a search through the ancestors passes over an object
    // whose handlers are all switched off.
    for (auto& c : o->components())
        if (!c->destroyed() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
    return false;
}

// The first object from `from` up through its ancestors with a live handler of kind I.
template <class I> SceneObject* FindHandlerObject(SceneObject* from) {
    for (SceneObject* o = from; o; o = o->parent())
        if (HasHandler<I>(o)) return o;
    return nullptr;
}

// Calls every live handler of kind I on `o`; a handler may destroy or hide anything meanwhile.
template <class I, class F> void Send(SceneObject* o, F&& f) {
    if (!o) return;
    // Collected before the first call, because a handler that adds or removes components would
    // change the list being walked. Liveness is tested again before each call, so a component
    // disabled by an earlier handler is skipped.
    std::vector<Ref<Component>> targets;
    for (auto& c : o->components())
        if (dynamic_cast<I*>(c.get())) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (c && !c->destroyed() && c->isActiveAndEnabled()) f(*dynamic_cast<I*>(c));
    }
}

}  // namespace

EventSystem& EventSystem::Of(Scene& scene) {
    if (auto* es = scene.GetSystem<EventSystem>()) return *es;
    UiSystem::Of(scene);
    return *scene.AddSystem(std::make_unique<EventSystem>(scene));
}

EventSystem* EventSystem::Current() {
    Scene* scene = Scene::Current();
    return scene ? scene->GetSystem<EventSystem>() : nullptr;
}

// The flip is its own inverse, which is why InputToUi can reuse it: on a screen 1080 high, y 100
// becomes 980 and 980 becomes 100 again.
Vec2 EventSystem::UiToInput(Vec2 ui) { return {ui.x, static_cast<float>(Screen::height()) - ui.y}; }

void EventSystem::BeginFrame() {
    auto* input = _scene.GetSystem<Input>();
    if (!input) return;
    // Copied: a handler may inject further events, which the input queues for the next frame.
    const std::vector<PointerEvent> events = input->pointerEvents();
    for (const PointerEvent& e : events) Dispatch(e.id, e.phase, InputToUi(e.position));
}

EventSystem::PointerState* EventSystem::Find(int64_t id) {
    for (auto& s : _pointers)
        if (s.data.pointerId == id) return &s;
    return nullptr;
}

const PointerEventData* EventSystem::FindPointer(int64_t id) const {
    for (auto& s : _pointers)
        if (s.data.pointerId == id) return &s.data;
    return nullptr;
}

bool EventSystem::IsPointerOverUi(int64_t id) const {
    const PointerEventData* d = FindPointer(id);
    return d && d->pressTarget;
}

PointerEventData EventSystem::NewEventData() const { return PointerEventData{}; }

void EventSystem::AddBackgroundTarget(SceneObject* object) {
    // Removing it first avoids duplicates and moves an object that is added again to the end,
    // where Down looks first.
    RemoveBackgroundTarget(object);
    _background.emplace_back(object);
}

void EventSystem::RemoveBackgroundTarget(SceneObject* object) {
    std::erase_if(_background, [object](const Ref<SceneObject>& o) { return !o || o.get() == object; });
}

SceneObject* EventSystem::HitObject(Vec2 position) {
    UiSystem& ui = UiSystem::Of(_scene);
    // Handlers may have moved, shown or hidden widgets since the last sample.
    ui.Layout();
    Graphic* g = ui.Raycast(position);
    return g ? g->gameObject() : nullptr;
}

void EventSystem::Dispatch(int64_t id, PointerPhase phase, Vec2 position) {
    PointerState* s = Find(id);
    switch (phase) {
        case PointerPhase::Down:
            // Passing true ends the old press with its pointer-up and end of drag but without a
            // click.
            if (s) Up(*s, position, true);  // a lost up: finish the old press first
            Down(id, position);
            break;
        case PointerPhase::Move:
            // Moves of a pointer that isn't down have no state and are dropped, so handlers get no
            // hover events from here.
            if (s) Move(*s, position);
            break;
        case PointerPhase::Up:
        case PointerPhase::Cancel:
            if (s) Up(*s, position, phase == PointerPhase::Cancel);
            break;
    }
}

void EventSystem::Down(int64_t id, Vec2 position) {
    SceneObject* hit = HitObject(position);
    PointerState s;
    s.data.pointerId = id;
    s.data.position = s.data.pressPosition = position;
    s.data.hit = hit;
    if (hit) {
        SceneObject* press = FindHandlerObject<PointerDownHandler>(hit);
        if (!press) press = FindHandlerObject<PointerClickHandler>(hit);
        s.pressObject = press;
        s.data.pressTarget = press;
        s.eligibleForClick = press != nullptr;
        s.dragObject = FindHandlerObject<DragHandler>(hit);
    }
    // Background targets are tried only when the hit gave neither a press nor a drag object. The
    // search stops at the newest one shown, even if it has no matching handler, and
    // eligibleForClick stays false, so such a press sends no click.
    if (!s.pressObject && !s.dragObject)
        for (auto it = _background.rbegin(); it != _background.rend(); ++it)
            if (SceneObject* o = it->get(); o && o->activeInHierarchy()) {
                s.pressObject = HasHandler<PointerDownHandler>(o) ? o : nullptr;
                s.data.pressTarget = s.pressObject;
                s.dragObject = HasHandler<DragHandler>(o) ? o : nullptr;
                break;
            }
    // Stored before the handlers run, so they can already find this pointer by its id.
    _pointers.push_back(s);
    // Handlers run on a copy: they may dispatch further events and grow the pointer list.
    PointerEventData data = s.data;
    Send<DragHandler>(s.dragObject.get(), [&](DragHandler& h) { h.OnInitializePotentialDrag(data); });
    Send<PointerDownHandler>(s.pressObject.get(), [&](PointerDownHandler& h) { h.OnPointerDown(data); });
    // The drag threshold flag is the one change by handlers that is kept. The state is found again
    // because the list may have been reallocated or the pointer released meanwhile.
    if (PointerState* live = Find(id)) live->data.useDragThreshold = data.useDragThreshold;
}

void EventSystem::Move(PointerState& state, Vec2 position) {
    const int64_t id = state.data.pointerId;
    // Must come before the position is overwritten, as the delta is taken from the previous
    // sample.
    state.data.delta = position - state.data.position;
    state.data.position = position;
    state.data.hit = HitObject(position);
    PointerState s = state;
    if (s.dragObject && !s.data.dragging) {
        // Straight-line distance from the press point: 6 across and 8 up is 10, enough to start at
        // the default threshold.
        const bool far = (position - s.data.pressPosition).Length() >= dragThreshold;
        if (!s.data.useDragThreshold || far) {
            s.data.dragging = true;
            s.eligibleForClick = false;  // a drag is not a tap
            Send<DragHandler>(s.dragObject.get(), [&](DragHandler& h) { h.OnBeginDrag(s.data); });
            // Another object loses its press as soon as the drag starts; clearing it keeps Up from
            // sending a second pointer-up. If one object takes both, it keeps the press until the
            // pointer is lifted.
            if (s.pressObject && s.pressObject.get() != s.dragObject.get()) {
                Send<PointerUpHandler>(s.pressObject.get(), [&](PointerUpHandler& h) { h.OnPointerUp(s.data); });
                s.pressObject = nullptr;
                s.data.pressTarget = nullptr;
            }
        }
    }
    // The sample that starts a drag also gets OnDrag, with the delta of that sample and not the
    // whole way from the press.
    if (s.data.dragging && s.dragObject)
        Send<DragHandler>(s.dragObject.get(), [&](DragHandler& h) { h.OnDrag(s.data); });
    if (PointerState* live = Find(id)) *live = s;
}

void EventSystem::Up(PointerState& state, Vec2 position, bool cancelled) {
    PointerState s = state;
    // Removed before any handler runs, so they see the pointer as no longer down. The erase
    // invalidates `state`, so the rest works on the copy.
    std::erase_if(_pointers, [&](const PointerState& p) { return p.data.pointerId == s.data.pointerId; });
    s.data.delta = position - s.data.position;
    s.data.position = position;
    s.data.hit = HitObject(position);
    Send<PointerUpHandler>(s.pressObject.get(), [&](PointerUpHandler& h) { h.OnPointerUp(s.data); });
    if (!cancelled && s.eligibleForClick && s.pressObject && s.data.hit) {
        SceneObject* press = s.pressObject.get();
        // The lift may hit a child of the pressed object, so the click handler is searched upwards
        // and must turn out to be the same object. A press object with just a down handler gets no
        // click.
        if (FindHandlerObject<PointerClickHandler>(s.data.hit.get()) == press)
            Send<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(s.data); });
    }
    if (s.data.dragging) Send<DragHandler>(s.dragObject.get(), [&](DragHandler& h) { h.OnEndDrag(s.data); });
}

}  // namespace engine
