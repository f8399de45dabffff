/*
 * Lists a renderer with its scene's RenderSystem on enable, creating that system if needed, and
 * unlists it on disable without ever creating one.
 */
#include "engine/render/renderer.h"

#include "engine/render/render_system.h"
#include "engine/scene/scene.h"

namespace engine {

void Renderer::Reflect(Reflector& r) {
    Component::Reflect(r);
    r("sortingOrder", sortingOrder);
}

void Renderer::OnEnable() {
    if (Scene* s = scene()) RenderSystem::Of(*s).Register(this);
}

void Renderer::OnDisable() {
    if (Scene* s = scene())
        if (auto* rs = s->GetSystem<RenderSystem>()) rs->Unregister(this);
}

}  // namespace engine
