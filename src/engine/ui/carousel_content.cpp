/*
 * Clones a template into a panel, puts it under the carousel's content and registers it with the
 * carousel, which then owns the order and placement. Removal is passed straight on to the
 * carousel.
 */
#include "engine/ui/carousel_content.h"

#include <string>

#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/ui/carousel.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CarouselContent, "CarouselContent", priority::kDefault);

void CarouselContent::Reflect(Reflector& r) {
    Component::Reflect(r);
    r("panelTemplate", panelTemplate);
    r("panelPrefab", panelPrefab);
    r("carousel", carousel);
    r.Op("AddPanel", [this](int i) { AddPanel(i); });
    r.Op("RemoveFrontPanel", [this] { RemoveFrontPanel(); });
}

void CarouselContent::OnCreate() {
    // A carousel that is already set is kept; the ancestors are searched only when there is none.
    if (!carousel) carousel = gameObject()->GetComponentInParent<Carousel>();
}

SceneObject* CarouselContent::AddPanel(int index) {
    // An object set as template wins over the prefab.
    const SceneObject* source = panelTemplate ? panelTemplate.get() : (panelPrefab ? panelPrefab->root.get() : nullptr);
    Carousel* c = carousel.get();
    if (!source || !c) {
        Log::Error(std::string("CarouselContent: no ") + (c ? "panel template" : "carousel") + " to add a panel to",
                   gameObject());
        return nullptr;
    }
    // Without a content object the panel goes under this component's own object.
    SceneObject* parent = c->content ? c->content->gameObject() : gameObject();
    SceneObject* panel = scene()->Instantiate(*source, parent);
    panel->name = source->name + std::to_string(index);
    // The template is often hidden and its clone may be too, so the panel is shown explicitly.
    panel->SetActive(true);
    c->AddPanel(panel);
    return panel;
}

void CarouselContent::RemoveFrontPanel() {
    if (Carousel* c = carousel.get()) c->RemoveFrontPanel();
}

}  // namespace engine
