/*
 * Plays back the track of a stored run as a see-through copy of the vehicle being driven.
 * AfterRoutines runs the whole cycle: entering Playing restarts the clock, the first detected
 * input leads to StartRead, a finished read goes to Appear, and from then on Place moves the copy
 * once per call. Leaving Playing goes through Remove, which drops the copy, the loaded run and the
 * pending read together. The worker that loads the file shares one Read record with the frame,
 * handed over by its done flag.
 */
#include "app/replay/ghost.h"

#include <cmath>
#include <vector>

#include "app/replay/run_recorder.h"
#include "engine/common/log.h"
#include "engine/reflection/clone.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/save_store.h"
#include "flow/data_manager.h"
#include "flow/game.h"
#include "vehicles/a_vehicle_controller.h"
#include "vehicles/player.h"
#include "vehicles/player_input.h"
#include "vehicles/vehicle_selector.h"
#include "vehicles/vehicle_so.h"

namespace replay {
namespace {

using States = game::Game::States;

// Only what draws a mesh stays on the copy.
bool KeepOnGhost(const engine::Component* c) {
    if (dynamic_cast<const engine::ParticleSystem*>(c)) return false;
    return dynamic_cast<const engine::MeshRenderer*>(c) || dynamic_cast<const engine::MeshFilter*>(c);
}

void Strip(engine::Scene& scene, engine::SceneObject* o) {
    // Collected first and destroyed afterwards, so the component list is not changed while it is
    // being walked.
    std::vector<engine::Component*> doomed;
    for (auto& c : o->components())
        if (!KeepOnGhost(c.get())) doomed.push_back(c.get());
    for (engine::Component* c : doomed) scene.DestroyImmediate(c);
    // Alpha is scaled rather than set, which keeps differences between materials: with kAlpha at
    // 0.35, 1.0 becomes 0.35 and 0.5 becomes 0.175.
    for (auto* r : o->GetComponents<engine::MeshRenderer>())
        for (auto& m : r->materials()) m->color.a *= GhostRacer::kAlpha;
    for (auto& child : o->children()) Strip(scene, child.get());
}

}  // namespace

GhostRacer::GhostRacer(engine::Scene& scene, std::filesystem::path folder)
    : _scene(scene), _folder(std::move(folder)) {}

void GhostRacer::AfterRoutines() {
    game::Game* g = game::ZVBehaviour::GAME.get();
    const int state = g ? static_cast<int>(g->state()) : 0;
    if (state != _lastState) {
        if (state == static_cast<int>(States::Playing)) {
            _playStart = _scene.time.time;
            _tried = false;
        } else {
            Remove();
        }
        _lastState = state;
    }
    if (state != static_cast<int>(States::Playing)) return;
    if (!_ghost && !_tried) {
        game::Player* player = game::ZVBehaviour::PLAYER.get();
        game::PlayerInput* input = player ? player->playerInput.get() : nullptr;
        // The vehicle is chosen once the life has had its first input.
        if (input && input->inputDetected()) {
            // Set whatever the setting says and whatever StartRead finds, so there is one attempt
            // per stretch of Playing; a changed setting counts from the next one.
            _tried = true;
            if (engine::SaveStore::Current().GetInt(kSettingKey, 1) != 0) StartRead();
        }
    }
    // The acquire pairs with the release store that ends the worker's task: once done is seen,
    // best and error are complete. They must not be read earlier.
    if (_read && _read->done.load(std::memory_order_acquire)) {
        std::shared_ptr<Read> read = std::move(_read);
        Appear(*read);
    }
    if (_ghost) Place(_scene.time.time - _playStart);
}

void GhostRacer::StartRead() {
    game::Player* player = game::ZVBehaviour::PLAYER.get();
    game::VehicleSelector* selector = player ? player->vehicleSelector() : nullptr;
    game::DataManager* data = game::ZVBehaviour::DATAMANAGER.get();
    if (!selector || !selector->activeVehicle() || !data) return;
    const int index = selector->activeCarIndex();
    const auto& sos = selector->vehicleSOs();
    if (index < 0 || static_cast<size_t>(index) >= sos.size() || !sos[static_cast<size_t>(index)]) return;
    auto read = std::make_shared<Read>();
    read->file = ReplayFolder(_folder).BestFile(data->GetLevel(), sos[static_cast<size_t>(index)]->name);
    read->vehicle = index;
    // The task holds its own shared pointer, so Remove can reset _read during the read without
    // freeing the record the worker writes to.
    _read = read;
    // The replays folder is also being written (the last run's file): a look into it may wait.
    _reader.Post([read] {
        std::error_code ec;
        // A missing file leaves best and error both empty, and Appear then returns without a
        // warning; a file that fails to load sets error.
        if (std::filesystem::exists(read->file, ec)) read->best = Load(read->file.string(), read->error);
        read->done.store(true, std::memory_order_release);
    });
}

void GhostRacer::Appear(Read& read) {
    game::Player* player = game::ZVBehaviour::PLAYER.get();
    game::VehicleSelector* selector = player ? player->vehicleSelector() : nullptr;
    game::AVehicleController* vehicle = selector ? selector->activeVehicle() : nullptr;
    if (!vehicle || selector->activeCarIndex() != read.vehicle) return;
    const std::filesystem::path& file = read.file;
    if (!read.best) {
        if (!read.error.empty()) engine::Log::Warning("ghost: " + read.error);
        return;
    }
    _best = std::move(read.best);
    // Place subtracts one from the sample count, which would wrap round for an empty track, so
    // _ghost stays unset and Place is not called.
    if (_best->track.empty()) return;
    // Built inactive, so that none of the copied components is created before it is stripped.
    std::unique_ptr<engine::SceneObject> copy = engine::CloneTree(*vehicle->gameObject());
    copy->name = "Ghost";
    copy->SetActive(false);
    engine::SceneObject* ghost = _scene.Adopt(std::move(copy));
    if (!ghost) return;
    Strip(_scene, ghost);
    _ghost = ghost;
    Place(_scene.time.time - _playStart);
    ghost->SetActive(true);
    engine::Log::Info("ghost: racing " + file.filename().string() + " (" + std::to_string(_best->time) + " s)");
}

void GhostRacer::Place(double t) {
    const std::vector<int32_t>& track = _best->track;
    const size_t samples = track.size() / 3;
    // Past the end the ghost rests on the last sample: with 10 samples, at = 12.4 gives i = j = 9
    // and k = 0, while at = 3.25 gives i = 3, j = 4 and k = 0.25.
    const double at = std::max(0.0, t / Replay::kTrackInterval);
    const size_t i = std::min(static_cast<size_t>(at), samples - 1);
    const size_t j = std::min(i + 1, samples - 1);
    const float k = j == i ? 0.0f : static_cast<float>(at - static_cast<double>(i));
    auto value = [&](size_t sample, size_t field) { return static_cast<float>(track[sample * 3 + field]); };
    auto lerp = [&](size_t field) { return value(i, field) + (value(j, field) - value(i, field)) * k; };
    // The angle takes the short way round between samples.
    float a0 = value(i, 2), a1 = value(j, 2);
    while (a1 - a0 > 1800) a1 -= 3600;
    while (a1 - a0 < -1800) a1 += 3600;
    engine::Transform& tr = _ghost->transform();
    const float z = tr.position().z;
    tr.SetPosition({lerp(0) / 1000.0f, lerp(1) / 1000.0f, z});
    // Angles are in tenths of a degree: going from 3500 to 100, a1 becomes 3700, so halfway is
    // 3600, or 360 degrees, and not 1800 on the far side.
    tr.SetRotation(engine::Quat::FromZ((a0 + (a1 - a0) * k) / 10.0f));
}

void GhostRacer::Remove() {
    if (engine::SceneObject* g = _ghost.get()) _scene.Destroy(g);
    _ghost = nullptr;
    _best.reset();
    _read.reset();  // a read of a life that ended is dropped when it is done
}

}  // namespace replay
