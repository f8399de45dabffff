/*
 * Runs the arrow display as a repeating routine that dims the previous arrow and lights the next.
 * `Activation` rebuilds the list and starts the routine; `Stop` ends it and returns the listed
 * arrows to the base colour.
 */
#include "level/speed_up_fill.h"

#include <memory>

#include "engine/reflection/type_registry.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"

namespace game {

ENGINE_REGISTER_COMPONENT(SpeedUpFill, "SpeedUpFill", engine::priority::kDefault);

void SpeedUpFill::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("speedFlash", speedFlash);
    r("_baseColor", _baseColor);
    r("_flashColor", _flashColor);
}

void SpeedUpFill::SetArrowColor(size_t index, engine::Color color) {
    if (index < arrowList.size())
        if (engine::SpriteRenderer* arrow = arrowList[index].get()) arrow->color = color;
}

void SpeedUpFill::Activation() {
    SetEnabled(true);
    // The old routine must end before the list is rebuilt, since its step keeps the old arrow
    // count.
    StopRoutine(flash);
    arrowList.clear();
    for (auto* arrow : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>())
        if (arrow->enabled()) arrowList.emplace_back(arrow);
    const size_t n = arrowList.size();
    if (n == 0) {
        flash = {};
        return;
    }
    // The first arrow lights at once; each later one after `speedFlash` more seconds.
    auto index = std::make_shared<size_t>(0);
    // The shared counter lets the direct call and the routine's copy of the lambda advance the
    // same index.
    auto step = [this, n, index] {
        size_t i = *index;
        // With three arrows, index 0 dims arrow 2. Dimming comes before lighting so that a single
        // arrow ends up lit.
        SetArrowColor((i > 0 ? i : n) - 1, _baseColor);
        SetArrowColor(i, _flashColor);
        _lit = static_cast<int>(i);
        *index = (i + 1) % n;
    };
    step();
    flash = InvokeCallbackRepeating(speedFlash, speedFlash, step);
}

void SpeedUpFill::Stop() {
    SetEnabled(false);
    StopRoutine(flash);
    flash = {};
    _lit = -1;
    for (size_t i = 0; i < arrowList.size(); ++i) SetArrowColor(i, _baseColor);
}

}  // namespace game
