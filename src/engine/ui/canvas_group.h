#pragma once
// Fades and silences a whole branch of the UI without deactivating it: every graphic below the
// object is drawn with its alpha times the group's (and its enclosing groups'), and a group that
// does not block raycasts lets pointers through everything below it. The components below keep
// running, so a control panel hidden this way still reads its keys.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool blocksRaycasts = true;

    void Reflect(Reflector& r) override;

    // The group's alpha times those of the groups around it, as of the last layout walk.
    float effectiveAlpha() const;
    // False when this group or one around it lets pointers through.
    bool effectiveBlocksRaycasts() const;

    // Set by the UI walk: the nearest group above this one.
    void SetParentGroup(CanvasGroup* parent) { _parent = parent; }

private:
    Ref<CanvasGroup> _parent;
};

}  // namespace engine
