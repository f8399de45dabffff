#pragma once
// Fills a carousel: adds a panel for an index by cloning a panel template under the carousel's
// content, and removes the front panel. The template is an object of the screen (usually a
// hidden child) or a template resource.
#include <memory>

#include "engine/resources/resources.h"
#include "engine/scene/component.h"

namespace engine {

class Carousel;

class CarouselContent : public Component {
public:
    Ref<SceneObject> panelTemplate;
    std::shared_ptr<Prefab> panelPrefab;  // used when panelTemplate is not set
    Ref<Carousel> carousel;  // defaults to the carousel among the ancestors

    void Reflect(Reflector& r) override;
    void OnCreate() override;

    // The new panel, shown and placed at the back, named after its index; null without a template.
    SceneObject* AddPanel(int index);
    void RemoveFrontPanel();
};

}  // namespace engine
