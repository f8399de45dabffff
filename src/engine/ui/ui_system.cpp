#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/render/draw_list.h"
#include "engine/render/render_system.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/rect_transform.h"

namespace engine {

UiSystem& UiSystem::Of(Scene& scene) {
    if (auto* ui = scene.GetSystem<UiSystem>()) return *ui;
    UiSystem* ui = scene.AddSystem(std::make_unique<UiSystem>());
    // Laid out again at drawing time: the device may have resized the screen since the late update.
    RenderSystem::Of(scene).AddDrawSource([ui](DrawList& list, const RenderView&) {
        ui->Layout();
        ui->BuildDrawList(list);
    });
    return *ui;
}

void UiSystem::AddCanvas(Canvas* canvas) {
    if (std::find(_canvases.begin(), _canvases.end(), canvas) == _canvases.end()) _canvases.emplace_back(canvas);
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
    std::erase_if(_canvases, [canvas](const Ref<Canvas>& c) { return !c || c.get() == canvas; });
}

void UiSystem::Layout() {
    std::erase_if(_canvases, [](const Ref<Canvas>& c) { return !c; });
    std::vector<Canvas*> roots;
    for (auto& c : _canvases)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c.get());
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    _order.clear();
    _orderCanvas.clear();
    const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    if (screen.x <= 0 || screen.y <= 0) return;  // no screen yet (a minimised window): nothing to lay out
    for (Canvas* canvas : roots) {
        canvas->Layout(screen);
        SceneObject* root = canvas->gameObject();
        for (Graphic* g : root->GetComponents<Graphic>())
            if (g->isActiveAndEnabled()) _order.emplace_back(g);
        const Rect* rect = &canvas->rectTransform()->rect();
        for (auto& child : root->children()) LayoutTree(child.get(), rect);
        _orderCanvas.resize(_order.size(), canvas->sortingOrder);
    }
}

void UiSystem::LayoutTree(SceneObject* object, const Rect* parentRect) {
    if (!object->activeInHierarchy()) return;
    const Rect* rect = nullptr;
    if (auto* rt = object->GetComponent<RectTransform>()) {
        rt->Layout(parentRect);
        rect = &rt->rect();
        if (auto* grid = object->GetComponent<GridLayout>(); grid && grid->isActiveAndEnabled()) grid->Arrange(*rect);
    }
    for (Graphic* g : object->GetComponents<Graphic>())
        if (g->isActiveAndEnabled()) _order.emplace_back(g);
    for (auto& child : object->children()) LayoutTree(child.get(), rect);
}

std::vector<Graphic*> UiSystem::graphics() const {
    std::vector<Graphic*> out;
    for (auto& g : _order)
        if (g && g->isActiveAndEnabled()) out.push_back(g.get());
    return out;
}

std::vector<Graphic*> UiSystem::RaycastAll(Vec2 screenPoint) const {
    std::vector<Graphic*> out;
    for (auto it = _order.rbegin(); it != _order.rend(); ++it) {
        Graphic* g = it->get();
        if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
        RectTransform* rt = g->rectTransform();
        if (rt && rt->ContainsScreenPoint(screenPoint)) out.push_back(g);
    }
    return out;
}

Graphic* UiSystem::Raycast(Vec2 screenPoint) const {
    for (auto it = _order.rbegin(); it != _order.rend(); ++it) {
        Graphic* g = it->get();
        if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
        RectTransform* rt = g->rectTransform();
        if (rt && rt->ContainsScreenPoint(screenPoint)) return g;
    }
    return nullptr;
}

void UiSystem::BuildDrawList(DrawList& list) const {
    for (size_t i = 0; i < _order.size(); ++i) {
        Graphic* g = _order[i].get();
        if (g && g->isActiveAndEnabled() && g->drawColor().a > 0)
            g->Populate(list, DrawKey{DrawBand::Screen, _orderCanvas[i], 0});
    }
}

}  // namespace engine
