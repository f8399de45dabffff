/*
 * Turns the scene's canvases into a flat, back-to-front list of graphics that drawing and raycasts
 * then read. Layout either walks the object trees and rebuilds that list, lays the remembered
 * rectangles out again, or does nothing but refresh group alpha and blocking. ShapeChanged and
 * InputsUnchanged choose between the three by comparing counters and copies saved after the
 * previous layout. The lists filled by a walk run in parallel, index for index, so they must be
 * rebuilt together.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/platform/screen.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_system.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// The draw source is registered only when the system is created; later calls return early, so the
// UI is not added to a frame twice.
UiSystem& UiSystem::Of(Scene& scene) {
    if (auto* ui = scene.GetSystem<UiSystem>()) return *ui;
    UiSystem* ui = scene.AddSystem(std::make_unique<UiSystem>());
    // Laid out again at drawing time: the device may have resized the screen since the late update.
    RenderSystem::Of(scene).AddDrawSource(
        [ui](DrawList& list, const RenderView&) {
            ui->Layout();
            ui->BuildDrawList(list);
        },
        [ui](const RenderView&) {
            // Asked just before the source draws: a walk owed now is made once, here.
            if (ui->ShapeChanged()) ui->Layout();
            return ui->screenCovered();
        });
    return *ui;
}

void UiSystem::AddCanvas(Canvas* canvas) {
    // A canvas already listed is not added again, but the flag below is raised regardless and
    // forces a walk.
    if (std::find(_canvases.begin(), _canvases.end(), canvas) == _canvases.end()) _canvases.emplace_back(canvas);
    _canvasesChanged = true;
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
    std::erase_if(_canvases, [canvas](const Ref<Canvas>& c) { return !c || c.get() == canvas; });
    _canvasesChanged = true;
}

bool UiSystem::ShapeChanged() const {
    // Tested before the loop because _roots holds raw pointers: they are read only while the
    // canvas list and the structure version are those of the last walk.
    if (_canvasesChanged || _walkedVersion != SceneObject::structureVersion()) return true;
    for (size_t i = 0; i < _roots.size(); ++i)
        if (_roots[i]->sortingOrder != _rootOrders[i]) return true;
    return false;
}

bool UiSystem::InputsUnchanged(Vec2 screen) const {
    if (!(screen == _laidScreen)) return false;
    // The cheapest test comes first: if no transform at all has moved, both loops are skipped.
    // Once something in the world has moved, this count stays different until the next layout, and
    // the root versions and the watched count decide instead.
    if (Transform::changeCount() != _laidMoves) {
        // Something moved: laid out again only when it is a rectangle or a root canvas. The
        // rectangles' transforms are watched: while none of them changed, none is looked at.
        for (size_t r = 0; r < _roots.size(); ++r)
            if (_roots[r]->transform().hierarchyVersion() != _rootMoved[r]) return false;
        if (Transform::watchedChangeCount() != _laidWatched)
            for (const Node& node : _nodes)
                if (node.rect->transform().version() != node.moved) return false;
    }
    // These canvas fields are compared by value with the copies NoteLaidOut took.
    for (size_t r = 0; r < _roots.size(); ++r)
        if (!(_roots[r]->referenceResolution == _rootReference[r].first) ||
            _roots[r]->expand != _rootReference[r].second)
            return false;
    return LayoutInputs::changes() == _laidInputs;
}

// Must run after the rectangles are laid out: laying out moves transforms itself, and versions
// read earlier would make the next call see those moves as new input.
void UiSystem::NoteLaidOut(Vec2 screen) {
    _rootReference.clear();
    _rootMoved.clear();
    for (const Canvas* c : _roots) {
        _rootReference.emplace_back(c->referenceResolution, c->expand);
        _rootMoved.push_back(c->transform().hierarchyVersion());
    }
    for (Node& node : _nodes) {
        // Watching the rectangles makes their moves show in watchedChangeCount, which
        // InputsUnchanged uses to avoid looking at the nodes one by one.
        node.rect->transform().Watch();
        node.moved = node.rect->transform().version();
    }
    _laidScreen = screen;
    _laidMoves = Transform::changeCount();
    _laidWatched = Transform::watchedChangeCount();
    _laidInputs = LayoutInputs::changes();
    ++_layouts;
}

void UiSystem::Layout() {
    const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    if (!ShapeChanged()) {
        // Without a screen the rectangles of the last layout are left as they are.
        if (screen.x <= 0 || screen.y <= 0) return;
        if (InputsUnchanged(screen)) {
            ApplyGroups(false);  // a group's alpha changes no rectangle
            return;
        }
        // The same rectangles in the same order: each is laid out again from its parent's.
        size_t n = 0;
        // n carries on from root to root because _rootNodeEnd holds running totals. With ends {3,
        // 5}, the first root lays out nodes 0 to 2 and the second nodes 3 and 4.
        for (size_t r = 0; r < _roots.size(); ++r) {
            _roots[r]->Layout(screen);
            for (; n < _rootNodeEnd[r]; ++n) {
                const Node& node = _nodes[n];
                // Parents precede children in _nodes, so parentRect already holds this pass's
                // result. The grid then arranges before the children's own turn, as in the walk.
                node.rect->Layout(node.parentRect);
                if (node.grid && node.grid->isActiveAndEnabled()) node.grid->Arrange(node.rect->rect());
            }
        }
        ApplyGroups(false);
        NoteLaidOut(screen);
        return;
    }
    // Dead references must go first, since the loop below dereferences each entry.
    std::erase_if(_canvases, [](const Ref<Canvas>& c) { return !c; });
    _canvasesChanged = false;
    _roots.clear();
    for (auto& c : _canvases)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) _roots.push_back(c.get());
    // Stable, so canvases with equal sortingOrder keep the order in which they were added.
    std::stable_sort(_roots.begin(), _roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    _order.clear();
    _orderCanvas.clear();
    _orderGroup.clear();
    _nodes.clear();
    _rootNodeEnd.clear();
    _rootOrders.clear();
    if (screen.x <= 0 || screen.y <= 0) {
        // No screen yet (a minimised window): nothing to lay out, walk again once there is one.
        _roots.clear();
        _walkedVersion = ~0ull;
        return;
    }
    for (Canvas* canvas : _roots) {
        canvas->Layout(screen);
        SceneObject* root = canvas->gameObject();
        CanvasGroup* group = root->GetComponent<CanvasGroup>();
        // A root's group has nothing above it; clearing the parent drops a link left from an
        // earlier place in the hierarchy.
        if (group) group->SetParentGroup(nullptr);
        for (auto& c : root->components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled()) _order.emplace_back(g);
        // Growing to the size of _order gives this group to the new entries alone. It has to
        // happen before the children are walked, or their graphics would get the root's group
        // instead of their own.
        _orderGroup.resize(_order.size(), group);
        const Rect* rect = &canvas->rectTransform()->rect();
        for (auto& child : root->children()) LayoutTree(child.get(), rect, group);
        // Done after the whole subtree, so graphics under a nested canvas also take the root's
        // sortingOrder.
        _orderCanvas.resize(_order.size(), canvas->sortingOrder);
        _rootNodeEnd.push_back(_nodes.size());
        _rootOrders.push_back(canvas->sortingOrder);
    }
    // Read after the walk: laying out moves transforms but changes no shape.
    _walkedVersion = SceneObject::structureVersion();
    // Reduces the groups per graphic to a distinct list with indexes: entries under A, none, A, B
    // give 0, -1, 0, 1.
    _groups.clear();
    _orderGroupIndex.clear();
    for (const Ref<CanvasGroup>& ref : _orderGroup) {
        const CanvasGroup* group = ref.get();
        int index = -1;
        if (group) {
            auto known = std::find_if(_groups.begin(), _groups.end(),
                                      [group](const GroupState& s) { return s.group.get() == group; });
            // For a group not seen yet, this is the current size, which is the index the push
            // below gives it. It is computed first because push_back may invalidate `known`.
            index = static_cast<int>(known - _groups.begin());
            if (known == _groups.end()) _groups.push_back({ref, 1, true});
        }
        _orderGroupIndex.push_back(index);
    }
    ApplyGroups(true);
    NoteLaidOut(screen);
}

void UiSystem::ApplyGroups(bool walked) {
    // After a walk the values are handed out even if no group differs from its defaults, since a
    // graphic may still carry those of a group it has left.
    bool changed = walked;
    for (GroupState& state : _groups) {
        const CanvasGroup* group = state.group.get();
        // A group destroyed since the walk counts as opaque and blocking.
        const float alpha = group ? group->effectiveAlpha() : 1;
        const bool blocks = group ? group->effectiveBlocksRaycasts() : true;
        if (alpha == state.alpha && blocks == state.blocks) continue;
        state.alpha = alpha;
        state.blocks = blocks;
        changed = true;
    }
    if (!changed) return;
    for (size_t i = 0; i < _order.size(); ++i) {
        Graphic* g = _order[i].get();
        if (!g) continue;
        const int index = _orderGroupIndex[i];
        if (index >= 0)
            g->SetGroup(_groups[static_cast<size_t>(index)].alpha, _groups[static_cast<size_t>(index)].blocks);
        else g->SetGroup(1, true);
    }
}

// Visits one active object and its subtree, appending its rectangle to _nodes and its graphics to
// _order before those of its children. An inactive object ends the branch.
void UiSystem::LayoutTree(SceneObject* object, const Rect* parentRect, CanvasGroup* group) {
    if (!object->activeInHierarchy()) return;
    if (auto* own = object->GetComponent<CanvasGroup>()) {
        // Linked on the way down, so the parent chain is in place before ApplyGroups asks for
        // effective values.
        own->SetParentGroup(group);
        group = own;
    }
    // Stays null for an object without a RectTransform, and its children are then laid out with no
    // parent rectangle.
    const Rect* rect = nullptr;
    if (auto* rt = object->GetComponent<RectTransform>()) {
        rt->Layout(parentRect);
        rect = &rt->rect();
        auto* grid = object->GetComponent<GridLayout>();
        if (grid && grid->isActiveAndEnabled()) grid->Arrange(*rect);
        // The grid is remembered even while disabled, because a repeated layout checks its state
        // again.
        _nodes.push_back({rt, grid, parentRect, {}});
    }
    for (auto& c : object->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled()) _order.emplace_back(g);
    _orderGroup.resize(_order.size(), group);
    for (auto& child : object->children()) LayoutTree(child.get(), rect, group);
}

std::vector<Graphic*> UiSystem::graphics() const {
    std::vector<Graphic*> out;
    // Entries may have been destroyed or disabled since the walk, so both are checked here.
    for (auto& g : _order)
        if (g && g->isActiveAndEnabled()) out.push_back(g.get());
    return out;
}

std::vector<Graphic*> UiSystem::RaycastAll(Vec2 screenPoint) const {
    std::vector<Graphic*> out;
    // _order runs back to front, so walking it in reverse yields the topmost graphic first.
    for (auto it = _order.rbegin(); it != _order.rend(); ++it) {
        Graphic* g = it->get();
        if (!g || !g->raycastTarget || !g->groupBlocksRaycasts() || !g->isActiveAndEnabled()) continue;
        RectTransform* rt = g->rectTransform();
        if (rt && rt->ContainsScreenPoint(screenPoint)) out.push_back(g);
    }
    return out;
}

// Applies the same tests as RaycastAll but stops at the first hit. Colour alpha is not among them,
// so an invisible graphic can still catch the point.
Graphic* UiSystem::Raycast(Vec2 screenPoint) const {
    for (auto it = _order.rbegin(); it != _order.rend(); ++it) {
        Graphic* g = it->get();
        if (!g || !g->raycastTarget || !g->groupBlocksRaycasts() || !g->isActiveAndEnabled()) continue;
        RectTransform* rt = g->rectTransform();
        if (rt && rt->ContainsScreenPoint(screenPoint)) return g;
    }
    return nullptr;
}

namespace {

bool Shown(const Graphic* g) { return g && g->isActiveAndEnabled() && g->drawColor().a > 0; }

}  // namespace

void UiSystem::BuildDrawList(DrawList& list) const {
    const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    for (size_t i = 0; i < _order.size(); ++i) {
        Graphic* g = _order[i].get();
        if (!Shown(g)) continue;
        const DrawKey key{DrawBand::Screen, _orderCanvas[i], 0};
        if (!g->coversScreen) {
            g->Populate(list, key);
            continue;
        }
        // Remembers where this graphic's vertices begin, so that the stretch leaves those of
        // earlier graphics alone.
        const size_t first = list.vertices().size();
        g->Populate(list, key);
        list.FitVertices(first, {0, 0}, screen);
        if (g->drawColor().a >= 1) list.MarkCover();
    }
}

// Uses the same conditions under which BuildDrawList marks a cover, so the two must be changed
// together.
bool UiSystem::screenCovered() const {
    return std::any_of(_order.begin(), _order.end(), [](const Ref<Graphic>& ref) {
        const Graphic* g = ref.get();
        return Shown(g) && g->coversScreen && g->drawColor().a >= 1;
    });
}

}  // namespace engine
