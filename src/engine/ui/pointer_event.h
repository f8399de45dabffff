#pragma once
// What a widget's pointer handler receives. UI positions are screen pixels from the bottom-left
// corner, y up, like the layout's (the event system flips the input layer's top-left positions),
// so dragging up gives a positive vertical value.
#include <cstdint>

#include "engine/common/math.h"
#include "engine/scene/ref.h"

namespace engine {

class SceneObject;

struct PointerEventData {
    int64_t pointerId = -1;  // the mouse is -1, fingers keep their device ids
    Vec2 position;
    Vec2 delta;  // since the previous sample of this pointer
    Vec2 pressPosition;  // where it went down
    bool dragging = false;
    // Handlers of a potential drag clear it to get drag calls from the first movement (joysticks).
    bool useDragThreshold = true;
    Ref<SceneObject> pressTarget;  // object whose handler received pointer-down
    Ref<SceneObject> hit;  // object of the topmost widget under the pointer now
};

}  // namespace engine
