/*
 * Keeps the follow camera's floor limit and keep-clear areas up to date from the current map and
 * the UI. Each update notices a map change, finds the rig, passes it the thumb controls' areas and
 * then sets floorY from the ground pieces in view. Rig lookup and control measurement are cached
 * behind snapshots of engine counters, and the map's colliders are surveyed for a few frames after
 * a change.
 */
#include "flow/cam.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/physics/collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/platform/screen.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui_system.h"
#include "flow/game.h"
#include "flow/map.h"
#include "level/collider_creator.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Cam, "Cam", engine::priority::kManager);

void Cam::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("zvCamera", zvCamera);
    r("rig", rig);
    r("thumbControls", thumbControls);
}

void Cam::FindRig() {
    const uint64_t structure = engine::SceneObject::structureVersion();
    engine::FollowCamera* asked = rig.get();
    // Both the scene's structure and the requested rig must match; the second check catches `rig`
    // being reassigned without any structural change.
    if (structure == _foundAt && asked == _rigAsked) return;
    _foundAt = structure;
    _rigAsked = asked;
    _rigFound = asked ? asked : GetComponent<engine::FollowCamera>();
    engine::FollowCamera* found = _rigFound.get();
    _viewFound = found ? found->GetComponent<engine::Camera>() : nullptr;
}

void Cam::PassThumbControls(engine::FollowCamera& r) {
    const engine::UiSystem* ui = scene() ? scene()->GetSystem<engine::UiSystem>() : nullptr;
    // Everything the measured areas depend on is gathered in one value, so a single comparison
    // decides whether to measure again.
    const ThumbsMeasured now{&r,
                             ui ? ui->layouts() : 0,
                             engine::Transform::watchedChangeCount(),
                             engine::SceneObject::structureVersion(),
                             engine::Screen::width(),
                             engine::Screen::height(),
                             thumbControls.size()};
    if (now == _thumbs) return;
    _thumbs = now;
    std::array<engine::Rect, engine::FollowCamera::kMaxKeepClear> areas{};
    size_t n = 0;
    const float height = static_cast<float>(engine::Screen::height());
    for (const auto& control : thumbControls) {
        const engine::RectTransform* rect = control.get();
        if (!rect || !rect->gameObject()->activeInHierarchy() || n == areas.size()) continue;
        // UI rectangles count y up from the bottom; the camera's screen points count it down.
        const engine::Rect ui = rect->ScreenRect();
        // The rectangle's top edge becomes its y: on a screen 1080 high, y 100 and height 200 give
        // 1080 - 300 = 780.
        areas[n++] = {ui.x, height - (ui.y + ui.height), ui.width, ui.height};
    }
    r.SetKeepClear({areas.data(), n});
}

void Cam::OnCreate() {
    ZVBehaviour::OnCreate();
    set_cam(this);
}

float Cam::FloorOf(const Map& map) {
    float floor = std::numeric_limits<float>::infinity();
    for (engine::Collider2D* c : map.gameObject()->GetComponentsInChildren<engine::Collider2D>()) {
        if (c->isTrigger()) continue;
        const engine::RigidBody2D* body = c->attachedRigidbody();
        // A collider with no body counts as unmoving.
        if (body && !body->isStatic()) continue;
        floor = std::min(floor, c->bounds().min().y);
    }
    // Infinity here means nothing qualified; negating it turns "no floor found" into "no limit".
    return std::isfinite(floor) ? floor : -std::numeric_limits<float>::infinity();
}

void Cam::Survey(const Map& map) {
    _floor = FloorOf(map);
    _grounds.clear();
    for (engine::Collider2D* c : map.gameObject()->GetComponentsInChildren<engine::Collider2D>()) {
        if (c->isTrigger() || !c->GetComponent<ColliderCreator>()) continue;
        const engine::ColliderBounds b = c->bounds();
        if (b.extents.x <= 0) continue;  // no outline yet
        _grounds.push_back({b.min().x, b.max().x, b.min().y});
    }
}

float Cam::FloorUnder(float left, float right) const {
    float floor = std::numeric_limits<float>::infinity();
    // Touching edges count as overlap. With pieces 0 to 10 (bottom -5) and 10 to 20 (bottom -8), a
    // view from 2 to 9 gives -5, and one from 2 to 10 gives -8.
    for (const Ground& g : _grounds)
        if (g.right >= left && g.left <= right) floor = std::min(floor, g.bottom);
    return std::isfinite(floor) ? floor : _floor;
}

void Cam::OnUpdate() {
    Game* g = game();
    Map* current = g ? g->map() : nullptr;
    if (current != _framed.get()) {
        _framed = current;
        // A new map's terrain gets its colliders in its first frames: look again for a few.
        _surveyFrames = 3;
    }
    FindRig();
    engine::FollowCamera* r = _rigFound.get();
    if (!r) return;
    PassThumbControls(*r);
    if (!current) {
        // Lifts the limit, so the previous map's floor does not linger.
        r->floorY = -std::numeric_limits<float>::infinity();
        return;
    }
    if (_surveyFrames > 0) {
        // Counted down only when there is a rig and a map, so frames spent waiting for either use
        // up no survey.
        --_surveyFrames;
        Survey(*current);
    }
    const engine::Camera* view = _viewFound.get();
    if (!view) {
        // Without a camera the visible span is unknown, so the floor of the whole map serves.
        r->floorY = _floor;
        return;
    }
    const float x = view->transform().position().x, half = view->halfWidth();
    r->floorY = FloorUnder(x - half, x + half);
}

}  // namespace game
