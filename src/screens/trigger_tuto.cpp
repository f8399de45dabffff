/*
 * Turns a vehicle's entry into the area into a pair of timed requests to the hint canvas, show now
 * and hide later, then disables its own collider.
 */
#include "screens/trigger_tuto.h"

#include "engine/physics/box_collider_2d.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"
#include "screens/tuto_canvas.h"

namespace game {

ENGINE_REGISTER_COMPONENT(TriggerTuto, "TriggerTuto", engine::priority::kDefault);

void TriggerTuto::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("_tutoCanvas", _tutoCanvas);
    r("_tutoActive", _tutoActive);
}

void TriggerTuto::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other || !other->gameObject()->CompareTag("Car")) return;
    TutoCanvas* canvas = _tutoCanvas.get();
    if (!canvas) {
        engine::Log::Error("TriggerTuto: no _tutoCanvas on " + gameObject()->Path(), gameObject());
    } else {
        canvas->ManageTuto(0, _tutoActive, true);
        canvas->ManageTuto(5, _tutoActive, false);
    }
    // Disabled even when the canvas is missing, so a second entry neither repeats the error nor
    // queues another pair of requests.
    if (auto* area = GetComponent<engine::BoxCollider2D>()) area->SetEnabled(false);
}

}  // namespace game
