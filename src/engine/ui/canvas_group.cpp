/*
 * Works out a group's alpha and raycast blocking by following the parent links, skipping groups
 * that are not active and enabled.
 */
#include "engine/ui/canvas_group.h"

#include "engine/reflection/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CanvasGroup, "CanvasGroup", priority::kDefault);

void CanvasGroup::Reflect(Reflector& r) {
    Component::Reflect(r);
    r("alpha", alpha);
    r("blocksRaycasts", blocksRaycasts);
}

float CanvasGroup::effectiveAlpha() const {
    // An alpha of 0.5 inside another 0.5 gives 0.25; a disabled group counts as 1.
    float a = isActiveAndEnabled() ? alpha : 1;
    for (const CanvasGroup* g = _parent.get(); g; g = g->_parent.get())
        if (g->isActiveAndEnabled()) a *= g->alpha;
    return a;
}

bool CanvasGroup::effectiveBlocksRaycasts() const {
    for (const CanvasGroup* g = this; g; g = g->_parent.get())
        if (g->isActiveAndEnabled() && !g->blocksRaycasts) return false;
    return true;
}

}  // namespace engine
